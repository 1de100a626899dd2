#include <fmt/core.h>

#include <optional>

#include "platform/text.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/state.h"
#include "sync/common/slips.h"
#include "sync/expense_log/bill_copies.h"
#include "sync/expense_log/placeholders.h"
#include "sync/expense_log/transactions.h"

namespace plqb::expense_log {
namespace {

/// What the lines of one transaction share.
struct Header {
    ExpenseKind kind;
    DateTime date;
    DateTime changed;  ///< what the most-recent option compares with
    std::string payeeName;
    std::string employeeId;  ///< the payee's; empty when the host does not know the payee
};

Header ReadHeader(Connection& db, const Element& transaction, ExpenseKind kind) {
    const Element payee = PayeeOf(transaction, kind);
    const std::string name = payee.Text("FullName");
    const Sql employee{"SELECT EmployeeID FROM Employee WHERE QBLinkID = ?", payee.Text("ListID")};
    return {.kind = kind,
            .date = transaction.Get("TxnDate").Date(),
            // The day of creation, not the time of modification: under that option a row is in effect written once.
            .changed = QBTimeInUTC(transaction.Get("TimeCreated").Date().Date()),
            .payeeName = name.empty() ? "FROMQB" : name,
            .employeeId = Trim(OrOnError(std::string(), [&] { return ScalarByLink(db, employee).Text(); }))};
}

/// What a line was for, until an expense code of the host says better.
struct Purpose {
    std::string codeLink;
    std::string description;
};

// Each kind has its own rules for which lines are imported, and as what.

std::optional<Purpose> PurposeOnCheck(const Element& line, const Header& header) {
    const Element code = line[line.Has("ClassRef") ? "ClassRef" : "ItemRef"];
    const bool isItem = IsItemLine(line);
    if (isItem && (code.Text("FullName").empty() || !(line.Has("ItemRef") || line.Has("CustomerRef")))) {
        return std::nullopt;
    }
    return Purpose{code.Text("ListID"), line.Get(isItem ? "Desc" : "Memo").Or(header.payeeName).Text()};
}

std::optional<Purpose> PurposeOnCardCharge(const Element& line, const Header& header) {
    if (IsItemLine(line) || header.employeeId.empty()) return std::nullopt;
    return Purpose{.description = header.payeeName};
}

std::optional<Purpose> PurposeOnBill(const Element& line, const Header& header) {
    if (IsItemLine(line) || line.Text("CustomerRef/FullName").empty() || IsPostedToRetainer(line)) return std::nullopt;
    const Value className = NullIfEmpty(line.Text("ClassRef/FullName"));
    return Purpose{line.Text("ClassRef/ListID"), className.Or(line.Get("Memo")).Or(header.payeeName).Text()};
}

std::optional<Purpose> PurposeOf(const Element& line, const Header& header) {
    if (!IsItemLine(line) && line.Name() != "ExpenseLineRet") return std::nullopt;
    if (header.kind == ExpenseKind::Check) return PurposeOnCheck(line, header);
    return header.kind == ExpenseKind::Bill ? PurposeOnBill(line, header) : PurposeOnCardCharge(line, header);
}

bool MustStay(const Recordset& row, const RunOptions& options, const Header& header) {
    const std::string billed = ToUpper(row.Text("ELBilled"));
    return billed == "P" || billed == "B" || options.blnOptNever ||
           (options.blnOptMostRecent && GetPLDateOfUpdation(row, "LastUpdated", "LastUpdated") > header.changed);
}

/// The job's project, which must have a manager. Nothing after a line in the log.
std::optional<Recordset> FindProject(Connection& db, const Element& job, ExpenseKind kind) {
    const std::string listId = job.Text("ListID");
    Recordset project = FindByLink(db, Sql{"SELECT ProjectID, EmployeeID FROM Project WHERE QBLinkID = ?", listId});
    if (project.Eof()) {
        WriteLog(fmt::format(
            "Move Expenses to KX: Skipping the record, because the job with List ID = '{}{}' has not been transferred "
            "from QuickBooks to  {}",
            listId, kind == ExpenseKind::CardCharge ? "" : " - " + job.Text("FullName"), g_varProductName));
        return std::nullopt;
    }
    if (project.IsNull("EmployeeID")) {
        LogMissingOwner("Employee ID", listId);
        return std::nullopt;
    }
    return project;
}

void FillPurpose(Recordset& row, Connection& db, const Purpose& purpose) {
    row.Set({{"ExpID", kFromQBExpenseCode}, {"ELDescription", Cut{purpose.description}}});
    if (purpose.codeLink.empty()) return;

    const Recordset code =
        db.Open(Sql{"SELECT ExpID, ExpDescription FROM Expense WHERE QBLinkID = ?", purpose.codeLink});
    if (code.Eof()) return;
    row.Set("ExpID", code["ExpID"]);
    row.SetCutIfPresent("ELDescription", code["ExpDescription"]);
}

void FillAmounts(Recordset& row, const Element& line, const Header& header, bool isNew) {
    const LineAmounts amounts = AmountsOf(line);
    const Billing billing = BillingOf(line);
    const bool isBillable = billing != Billing::NotBillable;
    row.Set({{"ELCost", amounts.cost}, {"ELUnits", amounts.quantity}, {"ELBillable", isBillable ? -1 : 0}});

    // A card charge always charges its bare amount, and has no say in whether the row counts as billed.
    const bool isCardCharge = header.kind == ExpenseKind::CardCharge;
    if (!isCardCharge) row.Set("ELBilled", billing == Billing::HasBeenBilled ? "P" : "N");

    if (isNew || isCardCharge) {
        row.Set(
            {{"ELChgAmt", isBillable || isCardCharge ? amounts.amount : 0}, {"ELMarkup", 0}, {"ELDate", header.date}});
    } else {
        const auto percent = [&](std::string_view column) { return row[column].Or(0).Double(); };
        row.Set("ELChgAmt",
                amounts.Charge(percent("ELMarkup"), percent("ELTax1") + percent("ELTax2") + percent("ELTax3")));
    }
}

void ImportLine(const FetchJob& job, const Element& line, const Header& header, const Purpose& purpose,
                BillCopies& copies) {
    const std::string link = LinkOfLine(line);
    Recordset row = job.db.Edit(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ?", link});
    const bool isNew = row.Eof();
    // The row of a line that stays as it is still tells the line's copy by what the line charges now.
    if (!isNew) copies.NoteCharge(line);
    if (!isNew && MustStay(row, job.options, header)) return;

    const std::optional<Recordset> project = FindProject(job.db, line["CustomerRef"], header.kind);
    if (!project) return;
    // The row of the line that this one replaced holds its money; the fetch of the vendor bill leaves it out too.
    if (isNew && copies.IsKeptOut(line)) return;

    if (isNew) {
        row.AddNew();
        row.Set("ELID", NewGUID());
    }
    row.Set({{"EmployeeID", header.employeeId.empty() ? project->Text("EmployeeID") : header.employeeId},
             {"ProjectID", (*project)["ProjectID"]},
             {"QBLinkID", link},
             {"LastUpdated", NowUTC()}});
    FillPurpose(row, job.db, purpose);
    FillAmounts(row, line, header, isNew);
    row.Update();
    if (isNew) {
        copies.RecordMadeLine(link);
        copies.NoteCharge(line);
    }
}

void ImportTransaction(const FetchJob& job, const Element& transaction, ExpenseKind kind) {
    WaitForPayee(transaction, kind);
    const Header header = ReadHeader(job.db, transaction, kind);
    BillCopies copies(job, transaction, kind, BillHolding::ExpenseRows);
    for (const Element& line : transaction.Children()) {
        // Only item lines of bills go out from the host.
        if (kind == ExpenseKind::Bill && IsItemLine(line) && IsSentSlip(job.db, line.Text("TxnLineID"))) {
            copies.NoteSentLine(line);
        }
        if (const std::optional<Purpose> purpose = PurposeOf(line, header)) {
            ImportLine(job, line, header, *purpose, copies);
        }
    }
    copies.Report();
}

MessageSet MakeQuery(ExpenseKind kind, const QueryFilters& filters) {
    MessageSet document = MessageSet::ForProcessor();
    AppendQuery(document, kind, filters)["IncludeLineItems"].Set("1");
    return document;
}

}  // namespace
}  // namespace plqb::expense_log

namespace plqb {

SyncStatus MoveExpenseLogToPL_QBXML(const FetchJob& job, ExpenseKind kind) {
    ImportLoop loop = expense_log::LoopOf(kind);
    loop.beforeRecords = [&] {
        expense_log::EnsurePlaceholders_QBXML(job.db);
        if (kind == ExpenseKind::Bill) ListFetchedLinesByBill(job.db, "Move Expenses to PL");
    };
    return RunImport_QBXML(
        job, loop, [&] { return expense_log::MakeQuery(kind, job.filters); },
        [&](const Element& transaction) { expense_log::ImportTransaction(job, transaction, kind); });
}

}  // namespace plqb
