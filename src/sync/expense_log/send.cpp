/*
 * Sends expense slips to QuickBooks as bills, one for each group of slips with the same
 * EmployeeID. RunSend drives the work through callbacks: TakeSlip collects lines into the open
 * bill, CloseBill sends it when the group ends and records the outcome, and Finish runs after the
 * rows. The Way given to the sender supplies the queries, the request and the writing of links, so
 * both public functions share this flow. The link written to a slip after its bill is accepted is
 * what makes TakeSlip pass it over later.
 */
#include <fmt/core.h>

#include <optional>
#include <utility>

#include "platform/decimal.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/common/sent_lines.h"
#include "sync/expense_log/expense_log.h"
#include "sync/expense_log/transactions.h"
#include "sync/expense_log/vendor_choice.h"
#include "sync/expense_log/ways.h"
#include "ui/messages.h"

namespace plqb::expense_log {
namespace {

// A slip without a date still gets a caption, with nothing before the comma.
std::string Caption(const Recordset& slip) {
    const std::string date = slip.IsNull("ELDate") ? "" : TheSystem().FormatLocalDate(slip["ELDate"].Date());
    return fmt::format("{}, {}", date, slip.Text("EmployeeID"));
}

void DateBy(Bill& bill, const Recordset& slip) {
    // A slip without a date leaves the bill's date as it was.
    if (!slip.IsNull("ELDate")) bill.date = FixMinDate(slip["ELDate"].Date());
}

/// Gathers the slips of one owner at a time, and sends them as a bill. A slip that is left out stays without a link,
/// so the next send offers it again.
class BillSender {
public:
    BillSender(const SendJob& job, const Way& way) : m_job(job), m_way(way) {}

    SyncStatus Run() {
        // g_strPassedID is emptied before the query, so that it ends up listing the bills of this
        // run alone. The grouping column must be the one that FindVendorLink reads, since a whole
        // group goes to one vendor.
        const SendLoop loop{.report = {"MoveExpenseLogToQB", ShowBillSendError},
                            .logLead = "Error tranfering Bill to QB. ELID = ",
                            .progress = "Sending Expenses to QuickBooks...",
                            .keyColumn = "ELID",
                            .item = Caption,
                            .cancellable = false,
                            .beforeQuery = [](SendRun&) { g_strPassedID.clear(); },
                            .afterRows = [this](SendRun&) { Finish(); },
                            .groupColumn = "EmployeeID",
                            .afterGroup = [this](SendRun& run) { CloseBill(run); }};
        return RunSend(m_job, loop, [this](SendRun&, const Recordset& slip) { TakeSlip(slip); });
    }

private:
    void TakeSlip(const Recordset& slip) {
        m_lastSlipId = slip.Text("ELID");
        m_lastSlipIsUnstamped = slip.IsNull("LastUpdated");
        // The query holds linked slips too when the host names them.
        if (!IsBlank(slip.Text("QBLinkID"))) return;

        // The vendor is settled once for each owner, at the first unlinked slip. The bill is kept
        // even when no vendor was found: its empty link makes the owner's other slips pass by
        // without the question being asked again.
        if (!m_bill) {
            m_bill = Bill{.vendorLink = FindVendorLink(slip)};
            if (m_way.isDatedByFirstSlip) DateBy(*m_bill, slip);
        }
        if (!m_bill->vendorLink.empty()) AddLine(*m_bill, slip);
    }

    /// Empty when the owner has no vendor, or the user skips the question.
    [[nodiscard]] std::string FindVendorLink(const Recordset& slip) const {
        std::string vendorId = slip.Text("EmployeeID");
        // An employee is no vendor, so the user has to choose one. When the host has no vendor at
        // all there is nothing to choose from, and the question is not asked.
        if (slip.Text("isSub") == "Employee") {
            if (gf_GetSQLValue(m_job.db, m_way.selectAnyVendor(m_job.db)).empty()) return {};
            vendorId = ChooseVendorFor(m_job.db, vendorId);
        }
        // An empty id goes into the query as NULL.
        return gf_GetSQLValue(m_job.db, Sql{m_way.selectVendorLink, NullIfEmpty(vendorId)});
    }

    /// Empty when the slip names no such row; nothing when it names one that QuickBooks does not know.
    [[nodiscard]] std::optional<std::string> FindLink(SqlLiteral<1> select, const Value& key) const {
        if (key.IsNull()) return std::string();
        std::string link = gf_GetSQLValue(m_job.db, Sql{select, key});
        return link.empty() ? std::nullopt : std::optional(std::move(link));
    }

    // Turns a slip into a line of the bill, or leaves it out when it names a project or expense
    // code that has no link. A slip that names none is still billed, with an empty link in that
    // place.
    void AddLine(Bill& bill, const Recordset& slip) const {
        const std::optional<std::string> job = FindLink(m_way.selectJobLink, slip["ProjectID"]);
        const std::optional<std::string> item = FindLink(m_way.selectItemLink, slip["ExpID"]);
        if (!job || !item) return;

        // Both may be null, and that is passed on: a null charge status leaves isBillable unset
        // instead of turning it into false.
        const Value units = slip["ELUnits"];
        const Value chargeStatus = slip["ELBillable"];
        // The vendor is owed the cost; the markup is the client's affair.
        bill.lines.push_back(
            {.hostKey = slip.Text("ELID"),
             .itemLink = *item,
             .jobLink = *job,
             .classLink = GetQBClassIDForLine(m_job.db, {.job = *job, .otherChargeItem = *item}),
             .description = slip["ELDescription"],
             .quantity = units,
             .amount = BillLine::AmountOf(units, slip["ELCost"]),
             .isBillable = chargeStatus.IsNull() ? std::nullopt : std::optional(chargeStatus.Int() == 1)});
        // Each billed slip overwrites the date, so the last one with a date decides. With slips of
        // the 3rd and the 5th in that order the bill is dated the 5th, whereas a way that goes by
        // the first slip gives the 3rd.
        if (!m_way.isDatedByFirstSlip) DateBy(bill, slip);
    }

    void CloseBill(SendRun& run) {
        // The member is emptied before anything is sent, so the next owner starts a new bill
        // however this one ends.
        const std::optional<Bill> bill = std::exchange(m_bill, std::nullopt);
        // No bill was opened if all slips of the group had links; a bill without lines comes from
        // a missing vendor or from slips that were left out.
        if (!bill || bill->lines.empty()) return;

        const Response response = Send(run, m_way.makeRequest(*bill));
        // There are three outcomes: accepted, refused with a status, and no answer. The last needs
        // no report here, because Send has already logged it and marked the run.
        if (response.IsOk()) {
            RecordAdded(*bill, response);
        } else if (response.statusCode != status::kNoAnswer) {
            if (ReportRefusedBill(run, response)) run.Note(SyncStatus::DoneWithErrors);
        }
    }

    // Turns an Error into a response with kNoAnswer, so that one bill that cannot be sent does not
    // stop the bills of other owners. The run is noted as Failed, and the flag makes Finish show a
    // single message however many bills had trouble.
    Response Send(SendRun& run, const MessageSet& request) {
        try {
            return m_way.send(run, request);
        } catch (const Error&) {
            WriteLog("Could not transfer Bill to QB, because its amount is zero. ELID = " + m_lastSlipId);
            m_hadSendProblem = true;
            run.Note(SyncStatus::Failed);
            return {.statusCode = status::kNoAnswer};
        }
    }

    void RecordAdded(const Bill& bill, const Response& response) const {
        const std::string txnId = NewIdOf(response);
        // Builds a quoted list, so two bills with the ids A and B give 'A','B'.
        g_strPassedID += fmt::format("{}'{}'", g_strPassedID.empty() ? "" : ",", txnId);

        std::vector<std::string> slipIds;
        // These keys have the same order as the bill's lines, which the matching by position in
        // LinkSlips depends on.
        for (const BillLine& line : bill.lines) slipIds.push_back(line.hostKey);
        WriteLink(Join(slipIds, ","), txnId, [&] { LinkSlips(bill, slipIds, txnId, response.Record()); });

        if (!m_lastSlipIsUnstamped) return;
        // The bill is already in QuickBooks, so a stamp that fails must neither undo the links nor
        // keep the other slips from theirs.
        for (const std::string& slipId : slipIds) IgnoringErrors([&] { m_way.stampSlip(m_job.db, slipId); });
    }

    /// Not in a transaction: every link that does get written keeps a slip from being billed twice.
    void LinkSlips(const Bill& bill, const std::vector<std::string>& slipIds, const std::string& txnId,
                   const Element& added) const {
        const std::size_t count = slipIds.size();
        // Normally each slip gets the id of its own line. The second callback links all of them to
        // the bill's id instead, so that they still carry a link when the line ids cannot be read.
        const std::vector<std::string> lineIds = ReadLineIdsOrHoldRows(
            added, [&](const Element& record) { return LineIdsOf(m_way.readBack(record), count); },
            [&](const std::string& billId) { LinkEach(slipIds, std::vector(count, billId)); });
        LinkEach(slipIds, lineIds);
        // The slips are linked whatever becomes of this; a fetch that meets their lines writes them down again.
        std::vector<SentLine> sent;
        // One index serves slips, lines and ids alike, as all three have `count` entries in the
        // same order.
        for (std::size_t position = 0; position < count; ++position) {
            const BillLine& line = bill.lines[position];
            sent.push_back({lineIds[position], line.itemLink, line.jobLink,
                            line.quantity.IsNull() ? std::string() : FormatFixed(line.quantity.Double(), 2),
                            line.amount.ToText()});
        }
        RecordSentLines(m_job.db, txnId, sent, "MoveExpenseLogToQB");
    }

    // `links` must be at least as long as `slipIds`, as it is indexed without a check.
    void LinkEach(const std::vector<std::string>& slipIds, const std::vector<std::string>& links) const {
        for (std::size_t position = 0; position < slipIds.size(); ++position) {
            m_way.linkSlip(m_job.db, slipIds[position], links[position]);
        }
    }

    // Returns exactly `count` ids or throws. If three slips were sent and the answer holds two
    // item lines, the third position gets an empty element, whose missing id makes LinkOfLine
    // throw.
    static std::vector<std::string> LineIdsOf(const Element& bill, std::size_t count) {
        const std::vector<Element> lines = bill.Children("ItemLineRet");
        std::vector<std::string> ids;
        for (std::size_t position = 0; position < count; ++position) {
            ids.push_back(LinkOfLine(position < lines.size() ? lines[position] : Element()));
        }
        return ids;
    }

    void Finish() const {
        TheDesktop().SetPointer(Pointer::Default);
        if (m_hadSendProblem) Inform(BillProblemText("Vendors, Expense Codes"), "Error");
    }

    // Both are references, so the job and the way must outlive the sender.
    const SendJob& m_job;
    const Way& m_way;
    std::optional<Bill> m_bill;  ///< of the owner at hand, from that owner's first unlinked slip on
    std::string m_lastSlipId;
    bool m_lastSlipIsUnstamped = false;
    bool m_hadSendProblem = false;
};

}  // namespace
}  // namespace plqb::expense_log

namespace plqb {

SyncStatus MoveExpenseLogToQB(const SendJob& job) {
    return expense_log::BillSender(job, expense_log::kSdkWay).Run();
}

SyncStatus MoveExpenseLogToQB_QBXML(const SendJob& job) {
    return expense_log::BillSender(job, expense_log::kQbxmlWay).Run();
}

}  // namespace plqb
