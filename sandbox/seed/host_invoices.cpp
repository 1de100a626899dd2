/*
 * Enters two finalized, unpaid invoices in the host: one by the hour, with its slips, and one for
 * a fixed sum, without any. An invoice is added before its slips because they store its key. In
 * Australia the invoice gets a twin in the older tables and the slips are entered there alone;
 * elsewhere only the current tables are used. The projects and the items must already be in the
 * sample.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

// Joins the columns that both invoices share with the caller's, which have to include
// invoice_number and invoice_amount because they are read back below. The contact comes from the
// project's row, so the invoice goes to the project's own client. It is dated ten days ago and due
// in twenty.
HostRow AddInvoice(Sample& sample, const HostRow& project, Assignments columns) {
    Office& office = sample.office;
    HostRow invoice = office.Add("invoice", "invoice_id",
                                 {{"project_id", project.key},
                                  {"contact_id", office.Read(project)["contact_id"]},
                                  {"invoice_date", sample.DaysAgo(10)},
                                  {"remit_date", sample.DaysAgo(-20)},
                                  {"flag_finalized", 1},
                                  {"invoice_paid", 0},
                                  {"clc_total_adjustment", 0},
                                  {"modify_date", sample.DaysAgo(10)}},
                                 columns);
    // The amount arrives inside the caller's columns, so the row is read back to get at it.
    // Nothing has been paid, so all of it remains: 1,270.50 on the hourly invoice.
    const Recordset row = office.Read(invoice);
    office.Change(invoice, {{"invoice_remaining", row["invoice_amount"]}});
    if (sample.IsAustralian()) {
        // TransactionID takes the invoice's key, which is also what the older rows of BillTime and
        // BillPrints store to name their invoice.
        office.Add("TransactionTable", "TransactionID",
                   {{"TransactionID", invoice.key},
                    {"TransactionInvNum", row["invoice_number"]},
                    {"TransactionInvBillAmt", row["invoice_amount"]},
                    {"InvoiceDate", row["invoice_date"]}});
    }
    return invoice;
}

// Reached only outside Australia. It fills in what time and expense slips have in common, and the
// caller adds the type, the code and the amounts.
void BillSlip(Sample& sample, const HostRow& invoice, Assignments columns) {
    sample.office.Add("time_expense", "time_expense_id",
                      {{"invoice_id", invoice.key},
                       {"project_id", sample.readingRoom.key},
                       {"phase_id", sample.design.key},
                       {"user_id", sample.maya.key},
                       {"slip_date", sample.DaysAgo(20)},
                       {"charge_status_id", 1}},
                      columns);
}

// The rate is read from the job code, so slips follow a change of rate while the invoice totals,
// which are typed in below, do not. Eight hours at 95 are billed as 760.
void BillTime(Sample& sample, const HostRow& invoice, const HostRow& jobCode, std::string_view work, double hours) {
    const Currency rate = sample.office.Read(jobCode)["bill_rate"].Money();
    if (sample.IsAustralian()) {
        // Stores hours and rate without their product, whereas the current table's slip also gets
        // invoiced_amount.
        sample.office.Add("TimeEntry", "TEID",
                          {{"TransactionID", invoice.key},
                           {"ActivityID", jobCode.key},
                           {"TEDescription", work},
                           {"TEHours", hours},
                           {"TEBillRate", rate},
                           {"TEBill", -1}});
    } else {
        BillSlip(sample, invoice,
                 {{"slip_type_id", 1},
                  {"job_code_id", jobCode.key},
                  {"clc_slip_code", work},
                  {"hours", hours},
                  {"bill_rate", rate},
                  {"invoiced_amount", rate * hours}});
    }
}

// The amount is taken as given and not worked out from the sheets. The 60 passed for 24 sheets
// matches Printing's default of 2.50 each.
void BillPrints(Sample& sample, const HostRow& invoice, int sheets, Currency amount) {
    constexpr std::string_view kText = "Drawing sets";
    if (sample.IsAustralian()) {
        sample.office.Add("ExpenseLog", "ELID",
                          {{"TransactionID", invoice.key},
                           {"ExpID", sample.printing.key},
                           {"ELDescription", kText},
                           {"ELUnits", sheets},
                           {"ELChgAmt", amount},
                           {"ELBillable", -1}});
    } else {
        // The number of sheets goes into the hours column, and slip type 2 with an account code
        // marks the row as an expense.
        BillSlip(sample, invoice,
                 {{"slip_type_id", 2},
                  {"account_code_id", sample.printing.key},
                  {"clc_slip_code", kText},
                  {"hours", sheets},
                  {"invoiced_amount", amount}});
    }
}

}  // namespace

// The slips are 8 x 95 = 760 and 3 x 140 = 420, and the invoice is 1,150 + 60 + 60.50 tax =
// 1,270.50. The totals are plain numbers, so a change to rates, hours or sheets must be carried
// into them by hand.
void SeedHostInvoices(Sample& sample) {
    // The slips come to 1,180, of which 30 are written off.
    sample.hourlyInvoice = AddInvoice(sample, sample.readingRoom,
                                      {{"invoice_number", "13-101"},
                                       {"invoice_method", "Hourly Rate"},
                                       {"time_amount", 1150},
                                       {"expense_amount", 60},
                                       {"tax_amount2", 60.5},
                                       {"invoice_amount", 1270.5}});
    BillTime(sample, sample.hourlyInvoice, sample.roomDrafting, "Floor plans", 8);
    BillTime(sample, sample.hourlyInvoice, sample.roomSiteVisit, "Measured survey", 3);
    BillPrints(sample, sample.hourlyInvoice, 24, 60);

    // Has no slips to add up: the invoice amount is simply the whole cap_amount.
    sample.fixedSumInvoice = AddInvoice(sample, sample.gymnasium,
                                        {{"invoice_number", "13-102"},
                                         {"invoice_method", "Stipulated Sum"},
                                         {"cap_amount", 4800},
                                         {"invoice_amount", 4800}});
}

}  // namespace plqb::sandbox
