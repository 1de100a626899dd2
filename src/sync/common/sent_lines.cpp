#include "sync/common/sent_lines.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_set>

#include "platform/text.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/settings.h"
#include "sync/common/bills.h"
#include "sync/common/slips.h"

namespace plqb {
namespace {

/// Kept in PLSTable whatever the settings' mode, as the other links that the library writes there.
constexpr std::string_view kSentLines = "QBSENTLINES";
constexpr std::string_view kChargedLines = "QBLINECHARGES";
constexpr std::string_view kBetweenLines = ",";
constexpr std::string_view kBetweenParts = "/";

/// A host's PLSTable keeps no more in a value than a Text field of Jet or an INI line does, so a bill's lines are
/// written in parts that each hold whole lines: the first under the bill's TxnID, as a bill of few lines always was,
/// the next ones under the TxnID with "_2", "_3" and so on. A reader stops at the first part that is missing.
constexpr std::size_t kLongestPart = 255;

std::string PartKey(std::string_view txnId, std::size_t part) {
    return part == 1 ? std::string(txnId) : fmt::format("{}_{}", txnId, part);
}

std::vector<SentLine> ReadLines(Connection& db, std::string_view record, std::string_view txnId) {
    std::vector<SentLine> lines;
    for (std::size_t part = 1;; ++part) {
        const std::string text = ReadTableSetting(db, record, PartKey(txnId, part));
        if (text.empty()) return lines;
        for (const std::string& each : Split(text, kBetweenLines)) {
            std::vector<std::string> parts = Split(each, kBetweenParts);
            parts.resize(6);
            if (!parts[0].empty() && std::ranges::find(lines, parts[0], &SentLine::lineId) == lines.end()) {
                lines.push_back({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
            }
        }
    }
}

/// The lines' texts, as few to a part as fit.
std::vector<std::string> PartsOf(const std::vector<SentLine>& lines) {
    std::vector<std::string> parts;
    for (const SentLine& line : lines) {
        if (line.lineId.empty()) continue;
        std::string text =
            fmt::format("{}{}{}{}{}", line.lineId, kBetweenParts, line.itemListId, kBetweenParts, line.jobListId);
        if (!line.amount.empty())
            text += fmt::format("{}{}{}{}", kBetweenParts, line.quantity, kBetweenParts, line.amount);
        if (!line.amount.empty() && !line.cost.empty()) text += fmt::format("{}{}", kBetweenParts, line.cost);
        if (!parts.empty() &&
            CharacterCount(parts.back()) + kBetweenLines.size() + CharacterCount(text) <= kLongestPart) {
            parts.back() += kBetweenLines;
            parts.back() += text;
        } else {
            parts.push_back(std::move(text));
        }
    }
    return parts;
}

/// Whether the line charges what was written down of the line that a slip went out as; nothing that was not.
bool ChargesAsRecorded(const Element& line, const SentLine& recorded) {
    return !recorded.amount.empty() && ChargesAs(line, recorded.quantity, recorded.amount);
}

}  // namespace

SentLine ChargeRecordOf(const Element& line) {
    const std::string item = line.Text("ItemRef/ListID");
    return {line.Text("TxnLineID"),
            item.empty() ? line.Text("AccountRef/ListID") : item,
            line.Text("CustomerRef/ListID"),
            line.Text("Quantity"),
            line.Text("Amount"),
            line.Text("Cost")};
}

std::vector<SentLine> ReadChargedLines(Connection& db, std::string_view txnId) {
    return ReadLines(db, kChargedLines, txnId);
}

void RecordChargedLines(Connection& db, std::string_view txnId, const std::vector<SentLine>& lines) {
    const std::vector<std::string> parts = PartsOf(lines);
    for (std::size_t part = 1; part <= parts.size(); ++part) {
        WriteTableSetting(db, kChargedLines, PartKey(txnId, part), parts[part - 1]);
    }
}

bool ChargesAsRecordedLine(const Element& line, const SentLine& recorded) {
    const SentLine met = ChargeRecordOf(line);
    return met.itemListId == recorded.itemListId && met.jobListId == recorded.jobListId &&
           ChargesAsRecorded(line, recorded);
}

void RecordSentLines(Connection& db, std::string_view txnId, const std::vector<SentLine>& lines,
                     std::string_view procedure) {
    const std::vector<std::string> parts = PartsOf(lines);
    for (std::size_t part = 1; part <= parts.size(); ++part) {
        try {
            WriteTableSetting(db, kSentLines, PartKey(txnId, part), parts[part - 1]);
        } catch (const Error& error) {
            // What is written down only tells later copies; the send or the fetch does not fail for it. A fetch that
            // meets the lines writes them down again.
            WriteLog(
                fmt::format("{}: The lines of the bill with TxnID = '{}' that slips went out as could not be "
                            "written down, so a line that QuickBooks puts in the place of one of them is not "
                            "known as its copy: {}",
                            procedure, txnId, error.Description()));
            return;
        }
    }
}

SentLinesOfBill::SentLinesOfBill(Connection& db, const Element& bill, std::string vendorBillId,
                                 std::string_view procedure, std::string billName)
    : m_db(db),
      m_bill(bill),
      m_vendorBillId(std::move(vendorBillId)),
      m_procedure(procedure),
      m_billName(std::move(billName)) {}

std::vector<SentLine>& SentLinesOfBill::Recorded() {
    if (!m_recorded) m_recorded = ReadLines(m_db, kSentLines, IdOf(m_bill));
    return *m_recorded;
}

void SentLinesOfBill::Note(const Element& line) {
    const std::string lineId = line.Text("TxnLineID");
    if (lineId.empty()) return;
    SentLine met{lineId, line.Text("ItemRef/ListID"), line.Text("CustomerRef/ListID"), line.Text("Quantity"),
                 line.Text("Amount")};
    const auto recorded = std::ranges::find(Recorded(), lineId, &SentLine::lineId);
    if (recorded == Recorded().end()) {
        Recorded().push_back(std::move(met));
    } else if (!met.amount.empty() && !ChargesAsRecorded(line, *recorded)) {
        // QuickBooks' user changed the line since: a copy of it charges what it charges now.
        *recorded = std::move(met);
    } else {
        return;
    }
    m_isNoted = true;
}

bool SentLinesOfBill::IsHeldInHost(const std::string& lineId) const {
    return HasSlip(m_db, lineId) ||
           !FindByLink(m_db, Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ?", lineId}).Eof() ||
           !FindByLink(m_db, Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID = ?", lineId}).Eof();
}

bool SentLinesOfBill::KeepsOut(const Element& line) {
    if (!m_gone) {
        m_gone.emplace();
        // Where a line has no id, none can be told to have left the bill.
        const std::optional<std::unordered_set<std::string>> onBill = LineIdsOf(m_bill);
        for (const SentLine& sent : Recorded()) {
            if (!onBill || onBill->contains(sent.lineId)) continue;
            // A twin that is a row of the host's vendor bill keeps its copy out by the rule of the bill's rows.
            if (!m_vendorBillId.empty() &&
                m_db.Exists(Sql{"SELECT ELID FROM ExpenseLog WHERE QBLinkID = ? AND VendorBillID = ?", sent.lineId,
                                m_vendorBillId})) {
                continue;
            }
            const Recordset slip = FindByLink(
                m_db, Sql{"SELECT time_expense_id, hours, bill_rate FROM time_expense WHERE QBLinkID = ? AND "
                          "flag_approved = 1",
                          sent.lineId});
            if (slip.Eof()) continue;
            m_gone->push_back({.line = sent,
                               .slipId = slip.Text("time_expense_id"),
                               .quantity = slip["hours"],
                               .rate = slip["bill_rate"]});
        }
    }
    if (m_gone->empty()) return false;
    const std::string lineId = line.Text("TxnLineID");
    if (lineId.empty() || IsHeldInHost(lineId)) return false;
    for (Gone& gone : *m_gone) {
        if (!gone.replacedBy.empty() || gone.line.itemListId != line.Text("ItemRef/ListID") ||
            gone.line.jobListId != line.Text("CustomerRef/ListID") ||
            !(ChargesAsSent(line, gone.quantity, gone.rate) || ChargesAsRecorded(line, gone.line))) {
            continue;
        }
        gone.replacedBy = lineId;
        return true;
    }
    return false;
}

void SentLinesOfBill::Finish() {
    if (m_isNoted) RecordSentLines(m_db, IdOf(m_bill), Recorded(), m_procedure);
    m_isNoted = false;
    if (!m_gone) return;
    for (const Gone& gone : *m_gone) {
        if (gone.replacedBy.empty()) continue;
        WriteLog(fmt::format(
            "{}: Skipping the line with TxnLineID = '{}' of {}, because the slip with time_expense_id = '{}' and "
            "QBLinkID = '{}', whose place it takes, went out from the host as a slip, and the two would count the same "
            "money twice",
            m_procedure, gone.replacedBy, m_billName, gone.slipId, gone.line.lineId));
    }
}

}  // namespace plqb
