#include <fmt/core.h>

#include <algorithm>

#include "platform/text.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "sync/common/bills.h"
#include "sync/common/phases.h"
#include "sync/expense_log/bill_copies.h"
#include "sync/expense_log/owners.h"
#include "sync/expense_log/placeholders.h"
#include "sync/expense_log/slip.h"

namespace plqb::expense_log {
namespace {

constexpr std::string_view kExpenseJobCode = "Expense";

bool IsChargedToJob(const Element& line) {
    return line.Has("CustomerRef/FullName");
}

/// The item lines, then the expense lines. Item groups are not imported.
std::vector<Element> LinesOf(const Element& transaction) {
    std::vector<Element> lines = transaction.Children("ItemLineRet");
    std::ranges::copy(transaction.Children("ExpenseLineRet"), std::back_inserter(lines));
    return lines;
}

/// Books the slip to the host's expense code with that link, if there is one.
void ChooseAccountCode(Connection& db, SlipContent& content, std::string_view link) {
    const Recordset code =
        FindByLink(db, Sql{"SELECT account_code_id, name FROM account_code WHERE QBLinkID = ?", link});
    if (code.Eof()) return;
    content.accountCodeId = code.Text("account_code_id");
    if (!code.IsNull("name")) content.slipCode = code.Text("name");
}

struct JobCode {
    std::string id;
    std::string name;
};

/// The project's job code for the item, if need be copied from the company's; else the project's "Expense".
JobCode JobCodeFor(Connection& db, const ProjectPhase& place, std::string_view itemListId) {
    if (!itemListId.empty()) {
        const Recordset own = db.Open(
            Sql{"SELECT project_job_code_id, job_code_name FROM project_job_code WHERE project_id = ? AND QBLinkID = ?",
                place.projectId, itemListId});
        if (!own.Eof()) return {own.Text("project_job_code_id"), own["job_code_name"].Or(kExpenseJobCode).Text()};

        const Value name = db.Scalar(Sql{"SELECT description FROM pref_job_codes WHERE QBLinkID = ?", itemListId});
        if (const auto copy = AddProjectJobCodeFromQB(db, place, itemListId))
            return {*copy, name.Or(kExpenseJobCode).Text()};
    }
    return {GetExpenseJobCodeID(db, place), std::string(kExpenseJobCode)};
}

/// Turns one check, card charge or bill into slips. Each slip is saved by itself and found again by its own link, so
/// after a failure the next fetch brings the rest.
class TransactionImport {
public:
    TransactionImport(const FetchJob& job, const Placeholders& placeholders, ExpenseKind kind, Element transaction)
        : m_job(job),
          m_placeholders(placeholders),
          m_kind(kind),
          m_transaction(std::move(transaction)),
          m_payee(ResolvePayee(job.db, PayeeOf(m_transaction, kind).Text("ListID"), placeholders.userId)),
          m_heldSlips(job.db, kSentSlips, m_transaction),
          m_copies(job, m_transaction, kind, BillHolding::Slips) {}

    void Run() {
        const std::vector<Element> lines = LinesOf(m_transaction);
        for (const Element& line : lines) {
            AdoptHeldSlip(line);
            if (IsSentLine(line)) {
                m_copies.NoteSentLine(line);
                FollowSentLine(m_job, line, m_transaction);
            } else if (IsChargedToJob(line)) {
                ImportLine(line);
            }
        }

        const Element payee = PayeeOf(m_transaction, m_kind);
        const bool isPaidToJob = m_kind != ExpenseKind::Bill && DepthOf(payee) > 0;
        if (isPaidToJob && std::ranges::none_of(lines, [&](const Element& line) { return IsAccountedFor(line); })) {
            ImportWhole(payee);
        }
        m_copies.Report();
    }

private:
    /// Only item lines of bills go out from the host.
    [[nodiscard]] bool CouldBeSent(const Element& line) const {
        return m_kind == ExpenseKind::Bill && IsItemLine(line);
    }

    [[nodiscard]] bool IsSentLine(const Element& line) const {
        return CouldBeSent(line) && IsSentSlip(m_job.db, line.Text("TxnLineID"));
    }

    /// A slip that went out as this line but holds the bill's TxnID, as its line could not be read back, is the line's
    /// slip: made here again, the line's money would be held twice.
    void AdoptHeldSlip(const Element& line) {
        if (CouldBeSent(line)) m_heldSlips.Adopt(line);
    }

    /// Whether a slip for the whole amount would count the line twice, or count a retainer as an expense.
    [[nodiscard]] bool IsAccountedFor(const Element& line) const {
        return (IsChargedToJob(line) && IsPostedToRetainer(line)) || HasSlip(m_job.db, line.Text("TxnLineID"));
    }

    void ImportLine(const Element& line) {
        const Element job = line["CustomerRef"];
        EnsurePhaseFor(m_job.db, job);
        if (IsPostedToRetainer(line) || m_copies.IsKeptOut(line)) return;

        const std::string link = LinkOfLine(line);
        std::optional<Recordset> slip = OpenSlip(m_job, link, m_transaction);
        if (!slip) return;
        std::optional<SlipContent> content =
            Book(link, {.listId = job.Text("ListID"),
                        .detail = " - " + job.Text("FullName"),
                        .missingOwner = m_kind == ExpenseKind::Bill ? "Vendor ID" : "Project Leader ID"});
        if (!content) return;

        const std::optional<WholeSlip> whole = WholeSlipOfTransaction();
        if (whole && !whole->whyItStays.empty()) {
            WriteLog(
                fmt::format("Move Expenses to PL: Skipping the record, because the slip of the whole transaction "
                            "with TxnID = '{}' {}, and a slip of its line with TxnLineID = '{}' would count the "
                            "same money twice",
                            IdOf(m_transaction), whole->whyItStays, link));
            return;
        }
        DescribeLine(*content, line);
        const bool isNew = slip->Eof();
        SaveSlip(m_job.db, *slip, *content, whole ? whole->id : "");
        if (isNew) m_copies.RecordMadeLine(link);
        if (whole) {
            WriteLog(
                fmt::format("Move Expenses to PL: The slip of the whole transaction with TxnID = '{}' is deleted, "
                            "because its line with TxnLineID = '{}' now has a slip of its own",
                            IdOf(m_transaction), link));
        }
    }

    /// A slip made of the whole check or card charge when none of its lines could have one. A bill has none, and its
    /// TxnID may be the link that a sent slip holds until a fetch finds its line.
    [[nodiscard]] std::optional<WholeSlip> WholeSlipOfTransaction() const {
        if (m_kind == ExpenseKind::Bill) return std::nullopt;
        return FindWholeSlip(m_job, m_transaction);
    }

    void DescribeLine(SlipContent& content, const Element& line) const {
        // An expense line has no item; its class stands for the expense code.
        const std::string item = line.Text("ItemRef/ListID");
        ChooseAccountCode(m_job.db, content, IsItemLine(line) ? item : line.Text("ClassRef/ListID"));

        const JobCode jobCode = JobCodeFor(m_job.db, content.phase.place, item);
        content.jobCodeId = jobCode.id;
        content.jobCodeName = jobCode.name;

        if (m_payee.vendorName) {
            const std::string memo = line.Text(IsItemLine(line) ? "Desc" : "Memo");
            content.description = IsBlank(memo) ? *m_payee.vendorName : memo + " - " + *m_payee.vendorName;
        }
        content.amounts = AmountsOf(line);
        content.shownAs = BillingOf(line);
        content.isBillable = content.shownAs != Billing::NotBillable;
    }

    void ImportWhole(const Element& job) const {
        EnsurePhaseFor(m_job.db, job);

        const std::string link = IdOf(m_transaction);
        std::optional<Recordset> slip = OpenSlip(m_job, link, m_transaction);
        if (!slip) return;
        std::optional<SlipContent> content =
            Book(link, {.listId = job.Text("ListID"), .missingOwner = "default employee"});
        if (!content) return;

        content->slipCode = kExpenseJobCode;
        content->jobCodeId = GetExpenseJobCodeID(m_job.db, content->phase.place);
        if (m_payee.vendorName) {
            content->description = m_transaction.Get("Memo").Or(kOutsideService).Text() + " - " + *m_payee.vendorName;
        }
        content->amounts = AmountsOf(m_transaction);
        content->isBillable = false;  // although it is shown as complete, not as held
        content->keepsHostTerms = false;
        SaveSlip(m_job.db, *slip, *content);
    }

    struct Job {
        std::string listId;
        std::string detail;             ///< what the log adds to the ListID of a job that the host lacks
        std::string_view missingOwner;  ///< what the log calls the owner when there is none
    };

    /// A slip on the job's phase, with its owner and the fallback expense code. Nothing after a line in the log.
    [[nodiscard]] std::optional<SlipContent> Book(const std::string& link, const Job& job) const {
        const std::optional<SlipPhase> phase = FindPhase(m_job.db, job.listId);
        if (!phase) {
            WriteLog(fmt::format(
                "Move Expenses to PL: Skipping the record, because the job with List ID = '{}{}' has not been "
                "transferred from QuickBooks to Plandrel",
                job.listId, job.detail));
            return std::nullopt;
        }
        const std::string ownerId = m_payee.OwnerIn(m_job.db, phase->place.projectId);
        if (ownerId.empty()) {
            LogMissingOwner(job.missingOwner, job.listId);
            return std::nullopt;
        }
        return SlipContent{.link = link,
                           .phase = *phase,
                           .ownerId = ownerId,
                           .accountCodeId = m_placeholders.accountCodeId,
                           .slipCode = std::string(kOutsideService),
                           .date = m_transaction.Get("TxnDate").Date()};
    }

    const FetchJob& m_job;
    const Placeholders& m_placeholders;
    ExpenseKind m_kind;
    Element m_transaction;
    Payee m_payee;
    HeldRows m_heldSlips;
    BillCopies m_copies;
};

}  // namespace
}  // namespace plqb::expense_log

namespace plqb {

SyncStatus MoveExpenseLogToPL(const FetchJob& job, const Records& transactions, ExpenseKind kind) {
    expense_log::Placeholders placeholders;
    ImportLoop loop = expense_log::LoopOf(kind);
    loop.beforeRecords = [&] {
        placeholders = expense_log::EnsurePlaceholders(job.db);
        if (kind == ExpenseKind::Bill) ListFetchedLinesByBill(job.db, "Move Expenses to PL");
    };
    return RunImport(job, loop, transactions, [&](const Element& transaction) {
        expense_log::WaitForPayee(transaction, kind);
        expense_log::TransactionImport(job, placeholders, kind, transaction).Run();
    });
}

}  // namespace plqb
