#include <span>
#include <string>
#include <string_view>

#include "platform/decimal.h"
#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "sync/common/generated_numbers.h"
#include "sync/common/import_loop.h"
#include "sync/estimates/estimates.h"
#include "sync/estimates/query.h"

namespace plqb {
namespace {

constexpr DateColumns kLastUpdated{"LastUpdated", "LastUpdated"};

/// Where the two ways part.
struct EstimateWay {
    std::string_view procedure;  ///< named in the box of the error that ends the run
    bool needsCustomer = false;  ///< whether an estimate without one is an error, or simply has no project
    /// Whether a line without `Desc` takes its item's description, as one whose `Desc` is empty does. The qbXML way
    /// leaves such a line's description as the row has it.
    bool describesLinesWithoutDesc = false;
};

/// The columns of one kind of budget line.
struct LineTable {
    SqlName table;
    std::string_view key, item, description;
    std::string_view rate;                     ///< money: what one unit costs
    std::string_view units;                    ///< hours or units
    bool ratedByAmount;                        ///< a new row takes the rate whenever the amount is not 0, even 0.0000
    std::span<const std::string_view> zeroes;  ///< what a new row starts with at 0
};

constexpr std::string_view kExpenseZeroes[] = {"BEMarkup", "BETax1_Rate", "BETax2_Rate", "BETax3_Rate",
                                               "PercentComplete"};

constexpr LineTable kActivityLines{.table = "BudgetActivity",
                                   .key = "BAID",
                                   .item = "ActivityID",
                                   .description = "BADescription",
                                   .rate = "BARate",
                                   .units = "BAHours",
                                   .ratedByAmount = false};
constexpr LineTable kExpenseLines{.table = "BudgetExpense",
                                  .key = "BEID",
                                  .item = "ExpID",
                                  .description = "BEDescription",
                                  .rate = "BEAmt",
                                  .units = "BEUnits",
                                  .ratedByAmount = true,
                                  .zeroes = kExpenseZeroes};

/// A line's item as the host knows it: an activity, else an expense code, else neither, which counts as an expense.
struct HostItem {
    const LineTable* lines = &kExpenseLines;
    Value id;  ///< Null when the host has no such item
    std::string description;
};

/// What a line says, in the host's terms.
struct BudgetLine {
    std::string description;
    Currency amount;
    Currency rate;
    double units = 0;
};

/// The rate is that of one unit; a line without units counts as one unit of its amount.
BudgetLine ReadLine(const Element& line, const HostItem& item, const EstimateWay& way) {
    BudgetLine read{.description = ReplaceEach(line.Text("Desc"), "\r\n", " ")};
    if (read.description.empty() && (line.Has("Desc") || way.describesLinesWithoutDesc)) {
        read.description = item.description;
    }

    // A text that QuickBooks does not spell as a number counts as none.
    read.amount = Currency::Parse(line.Text("Amount")).value_or(0);
    read.units = ParseNumber(line.Text("Quantity")).value_or(0);
    read.rate = read.units == 0 ? read.amount : read.amount / read.units;
    if (read.units == 0 && read.rate != 0) read.units = 1;
    return read;
}

/// Budget lines that only repeat the sum of those above them have no place in the host.
bool IsSubtotal(const Element& line) {
    return ToUpper(line.Text("Desc")) == "SUBTOTAL";
}

/// A host that lacks one of these columns still takes the line; keys, links and money are never left out.
void SetIfKept(Recordset& row, std::string_view column, const Value& value) {
    if (row.HasField(column)) row.Set(column, value);
}

/// One run.
class EstimateImporter {
public:
    EstimateImporter(Connection& db, RunOptions options, EstimateWay way) : m_db(db), m_options(options), m_way(way) {}

    void Import(const Element& estimate) {
        if (m_way.needsCustomer && !estimate.Has("CustomerRef")) RaiseObjectNotSet();
        const Value projectId = ProjectOf(estimate.Text("CustomerRef/ListID"));

        Transaction transaction(m_db);
        Recordset budget = m_db.Edit(Sql{"SELECT * FROM Budget WHERE QBLinkID = ?", IdOf(estimate)});
        const bool isNew = budget.Eof();
        if (!isNew && m_options.KeepsRow(budget, kLastUpdated, estimate)) return;
        if (isNew) budget = NewBudget(estimate);
        budget.Set({{"IsEstimate", -1}, {"QBLinkID", IdOf(estimate)}});
        const std::string budgetId = budget.Text("BudgetID");
        budget.Update();

        bool hasLines = false;
        for (const Element& line : estimate.Children("EstimateLineRet")) {
            hasLines = ImportLine(line, budgetId, estimate) || hasLines;
        }
        if (isNew && !hasLines) return;  // the transaction takes the budget back
        transaction.Commit();
        if (isNew && !projectId.IsNull()) LinkProject(projectId, budgetId);
    }

private:
    /// Null when no host project is linked to the customer or job.
    Value ProjectOf(const std::string& listId) {
        const Value id = ScalarByLink(m_db, Sql{"SELECT TOP 1 ProjectID FROM Project WHERE QBLinkID = ?", listId});
        return NullIfEmpty(id.Text());
    }

    /// Filled but not yet saved.
    Recordset NewBudget(const Element& estimate) {
        Recordset budget = m_db.NewRow("Budget");
        budget.Set({{"BudgetID", NewBudgetId(estimate.Text("RefNumber"))},
                    {"BudgetGroupDesc", "From QuickBooks"},
                    {"BudgetMiscAmt", 0},
                    {"IsLocked", 0}});
        return budget;
    }

    /// The estimate's number as it stands, unless it is blank or another budget's already.
    std::string NewBudgetId(const std::string& refNumber) {
        static constexpr SqlLiteral<1> kTaken = "SELECT TOP 1 BudgetID FROM Budget WHERE BudgetID = ?";
        if (!IsBlank(refNumber) && !m_db.Exists(Sql{kTaken, refNumber})) return refNumber;
        return FirstFreeValue(m_db, kTaken, [](int) { return GeneratedNumber(); });
    }

    /// Whether the line's row was saved. A line stays where it was first saved, whatever budget now has its estimate.
    bool ImportLine(const Element& line, const std::string& budgetId, const Element& estimate) {
        if (IsSubtotal(line)) return false;
        // Without its id a line could not be found again, and every fetch would add it once more.
        const std::string lineId = line.Text("TxnLineID");
        if (lineId.empty()) {
            throw Error(errors::kAnswerNotUnderstood, "QuickBooks sent an estimate line without an id.");
        }

        const HostItem item = ItemOf(line.Text("ItemRef/ListID"));
        const LineTable& lines = *item.lines;
        Recordset row = m_db.Edit("SELECT * FROM " + Sql{lines.table} + Sql{" WHERE QBLinkID = ?", lineId});
        const bool isNew = row.Eof();
        if (!isNew && m_options.KeepsRow(row, kLastUpdated, estimate)) return false;

        const BudgetLine read = ReadLine(line, item, m_way);
        if (isNew) {
            row.AddNew();
            row.Set({{lines.key, NewGUID()}, {"BudgetID", budgetId}});
            for (const std::string_view column : lines.zeroes) SetIfKept(row, column, 0);
        }
        SetIfKept(row, "LastUpdated", NowUTC());
        if (!item.id.IsNull()) row.Set(lines.item, item.id);
        if (!read.description.empty() && row.HasField(lines.description)) {
            row.SetCut(lines.description, read.description);
        }
        // A new row keeps the table's defaults for what the line leaves at 0; an old one follows QuickBooks to 0.
        if (read.rate != 0 || (lines.ratedByAmount && read.amount != 0) || !isNew) row.Set(lines.rate, read.rate);
        if (read.units != 0 || !isNew) row.Set(lines.units, read.units);
        row.Set("QBLinkID", lineId);
        row.Update();
        return true;
    }

    HostItem ItemOf(const std::string& listId) {
        const Recordset activity = FindByLink(
            m_db, Sql{"SELECT TOP 1 ActivityID, ActivityDescription FROM Activity WHERE QBLinkID = ?", listId});
        if (!activity.Eof() && !activity.Text("ActivityID").empty()) {
            return {&kActivityLines, activity["ActivityID"], activity.Text("ActivityDescription")};
        }
        const Recordset expense =
            FindByLink(m_db, Sql{"SELECT TOP 1 ExpID, ExpDescription FROM Expense WHERE QBLinkID = ?", listId});
        if (!expense.Eof() && !expense.Text("ExpID").empty()) {
            return {&kExpenseLines, expense["ExpID"], expense.Text("ExpDescription")};
        }
        return {};
    }

    /// A project keeps the estimate that it has. This is no part of the budget: a failure leaves the budget as it is.
    void LinkProject(const Value& projectId, const std::string& budgetId) {
        try {
            m_db.Execute(Sql{"UPDATE Project SET EstimateID = ? WHERE ProjectID = ? AND EstimateID IS NULL", budgetId,
                             projectId});
        } catch (const Error&) {
        }
    }

    Connection& m_db;
    RunOptions m_options;
    EstimateWay m_way;
};

/// Nothing is logged, and the first failure ends the run: Cancel and the question to go on are not heard.
ImportLoop EstimateLoop(const EstimateWay& way) {
    return {.report = {way.procedure, ShowProcedureError},
            .progress = "Getting Estimates from QuickBooks...",
            .item =
                [label = std::string()](const Element& estimate) mutable {
                    // An estimate without a number leaves the label as it was.
                    if (estimate.Has("RefNumber")) label = "Estimate No. " + estimate.Text("RefNumber");
                    return label;
                },
            .interactive = false};
}

}  // namespace

SyncStatus MoveEstimatesToKX_QBFC(const FetchJob& job, const Records& estimates) {
    // Support knows this box by the name of the bill import.
    const EstimateWay way{.procedure = "MoveVendorBillToPL", .needsCustomer = true, .describesLinesWithoutDesc = true};
    EstimateImporter importer(job.db, job.options, way);
    return RunImport(job, EstimateLoop(way), estimates, [&](const Element& estimate) { importer.Import(estimate); });
}

SyncStatus MoveEstimatesToKX(const FetchJob& job) {
    const EstimateWay way{.procedure = "MoveEstimatesToKX"};
    EstimateImporter importer(job.db, job.options, way);
    return RunImport_QBXML(
        job, EstimateLoop(way), [&] { return EstimateQuery_QBXML(job.filters); },
        [&](const Element& estimate) { importer.Import(estimate); });
}

}  // namespace plqb
