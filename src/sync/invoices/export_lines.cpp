#include <algorithm>

#include "services/line_lookups.h"
#include "sync/invoices/export_draft.h"
#include "sync/invoices/export_items.h"

namespace plqb {
namespace {

constexpr int kFinePlaces = 5;  // all that QuickBooks keeps of a quantity or a rate

/// A slip without a charge status is charged.
bool IsCharged(const Recordset& slip) {
    return slip["charge_status_id"].Or(1).Int() == 1;
}

double BillRateOf(const Recordset& slip) {
    const double rate = slip["bill_rate"].Double();
    return IsCharged(slip) ? rate : 0;
}

/// Returns what QuickBooks will make of the line.
Currency AddTimeLine(InvoiceDraft& draft, const Recordset& slip, double rate) {
    const std::string item = GetQBLinkIDForEntity(draft.db, LinkedEntity::Activity, slip.Text("job_code_id"));
    const double hours = RoundAway(slip["hours"].Double(), kFinePlaces);
    draft.Add({.itemLink = item,
               .itemName = FallbackItem(),
               .description = slip["clc_slip_code"],
               .quantity = hours,
               .price = rate,
               .classId = draft.ClassOfService(item)});
    return Cents(hours * rate);
}

void ItemizeServices(InvoiceDraft& draft, const Contract& contract, Recordset& slips) {
    Currency total = Cents(draft.SetAsideFixedFee(contract));
    for (const Recordset& slip : slips) {
        const double hours = slip["hours"].Double();
        if (hours <= 0) continue;

        // What was invoiced for a slip may have been written up or down.
        double rate = BillRateOf(slip);
        if (!slip.IsNull("charge_status_id") && IsCharged(slip)) rate = slip["invoiced_amount"].Double() / hours;
        total += AddTimeLine(draft, slip, RoundAway(rate, kFinePlaces));
    }

    const Currency gap = draft.row["ServiceAmt"].Money() - total;
    const Value entered = draft.row["AdjustmentTotal"];
    if (gap == 0 && !entered.IsNull() && entered.Money() == 0) return;

    // A gap of just the entered adjustment is taken for that adjustment, already counted in the service amount.
    const Currency adjustment = entered.Or(0).Money();
    draft.AddAdjustment(Cents(gap == adjustment ? gap : gap + adjustment));
}

void SummarizeServices(InvoiceDraft& draft, const Contract& contract) {
    if (const Currency adjustment = draft.row["AdjustmentTotal"].Or(0).Money(); adjustment != 0) {
        draft.AddAdjustment(adjustment);
    }
    const Currency fixedFee = draft.SetAsideFixedFee(contract);
    if (const Currency services = draft.row["ServiceAmt"].Money(); services > 0) {
        draft.AddBasicServices(services - fixedFee);
    }
}

/// An invoice by a fixed sum that bills none of it may still bill hours, on the job codes that lie outside the sum.
void ItemizeUncappedTime(InvoiceDraft& draft) {
    Recordset slips = draft.db.Open(
        Sql{"SELECT Slip.job_code_id, Slip.hours, Slip.clc_slip_code, Slip.bill_rate, Slip.charge_status_id "
            "FROM time_expense Slip INNER JOIN project_job_code Code "
            "ON Slip.project_id = Code.project_id AND Slip.job_code_id = Code.project_job_code_id "
            "INNER JOIN invoice I ON I.invoice_id = Slip.invoice_id "
            "WHERE Code.flag_cap = 0 AND Slip.invoice_id = ? AND Slip.slip_type_id = 1 "
            "AND (I.invoice_method = 'Stipulated Sum' OR I.invoice_method = 'Percent of Construction');",
            draft.InvoiceId()});
    for (const Recordset& slip : slips) {
        if (slip["hours"].Double() > 0) AddTimeLine(draft, slip, RoundAway(BillRateOf(slip), 2));
    }
}

void AddServices(InvoiceDraft& draft) {
    if (draft.row.IsNull("ServiceAmt")) return;
    if (draft.row["ServiceAmt"].Money() == 0) return ItemizeUncappedTime(draft);

    const Contract contract = ContractOf(draft.db, draft.ProjectId());
    if (draft.IsManual() || contract.isSummary) return SummarizeServices(draft, contract);

    Recordset slips =
        draft.db.Open(Sql{"SELECT job_code_id, hours, clc_slip_code, bill_rate, charge_status_id, invoiced_amount "
                          "FROM time_expense WHERE invoice_id = ? AND slip_type_id = 1;",
                          draft.InvoiceId()});
    if (slips.Eof()) return SummarizeServices(draft, contract);
    ItemizeServices(draft, contract, slips);
}

void AddExpenseLine(InvoiceDraft& draft, const Recordset& slip) {
    const std::string item = GetQBLinkIDForEntity(draft.db, LinkedEntity::AccountCode, slip.Text("account_code_id"));
    const Currency amount = Cents(slip["invoiced_amount"]);
    draft.Add({.itemLink = item,
               .itemName = FallbackItem(),
               .description = slip["clc_slip_code"],
               .quantity = RoundAway(slip["hours"].Or(0).Double(), 2),
               .pricing = InvoiceLine::Amount,
               .price = IsCharged(slip) ? amount : 0,
               .classId = draft.ClassOfExpense(item)});
}

/// Expenses are itemized whenever there are slips, in summary mode and on a manual invoice too.
void AddExpenses(InvoiceDraft& draft) {
    if (draft.row["ExpAmt"].Or(0).Money() == 0) return;

    Recordset slips =
        draft.db.Open(Sql{"SELECT account_code_id, hours, clc_slip_code, invoiced_amount, charge_status_id "
                          "FROM time_expense WHERE account_code_id is not null and invoice_id = ? "
                          "AND slip_type_id = 2 AND (flag_reimbursable IS NULL OR flag_reimbursable <> 1);",
                          draft.InvoiceId()});
    if (slips.Eof()) return draft.AddExpenseSummary();
    for (const Recordset& slip : slips) AddExpenseLine(draft, slip);

    // Without a service amount, the services have left the adjustment to this section.
    const Value services = draft.row["ServiceAmt"];
    const Value entered = draft.row["AdjustmentTotal"];
    if (services.IsNull() || (services.Money() == 0 && (entered.IsNull() || entered.Money() != 0))) {
        draft.AddAdjustment(Cents(entered.Or(0)));
    }
}

}  // namespace

std::vector<InvoiceLine> ChooseLines(Connection& db, const Recordset& row) {
    InvoiceDraft draft(db, row);
    AddServices(draft);
    AddExpenses(draft);
    draft.AddFurtherAmounts({.taxPrefix = EditionPrefix(), .lateFee = std::max(row["LateFee"].Or(0).Money(), {})});
    return draft.Lines();
}

}  // namespace plqb
