/*
 * Enters money received: a part payment and a retainer in the host, and a part payment in
 * QuickBooks. Each part payment comes with the invoice it pays, which is added first because the
 * payment refers to it by key or ID. In Australia the host's invoice and receipts also get rows in
 * the older tables. The projects, the clients and the consulting item must already be in the
 * sample.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// A row of `transaction_table`, and in Australia its older twin.
HostRow Receive(Sample& sample, const HostRow& project, Currency amount, Assignments columns) {
    Office& office = sample.office;
    // Contact and project name are taken from the project's row, so the payment cannot disagree
    // with its project.
    const Recordset owner = office.Read(project);
    const DateTime date = sample.DaysAgo(5);
    HostRow payment = office.Add("transaction_table", "trans_id",
                                 {{"contact_id", owner["contact_id"]},
                                  {"project_id", project.key},
                                  {"clc_project_name", owner["project_name"]},
                                  {"transaction_date", date},
                                  {"amount", amount},
                                  {"modify_date", date}},
                                 columns);
    // The twin takes the payment's key as PayID, and the rows of AddOlderTransaction use that key
    // to name the payment.
    if (sample.IsAustralian()) {
        office.Add("Payment", "PayID",
                   {{"PayID", payment.key}, {"ClientID", owner["contact_id"]}, {"PayDate", date}, {"PayAmt", amount}});
    }
    return payment;
}

// Does nothing outside Australia, so callers need no check of their own. The columns decide what
// the row stands for: an invoice when they give TransactionID, money received when they give
// PayID.
void AddOlderTransaction(Sample& sample, const HostRow& project, Assignments columns) {
    if (sample.IsAustralian())
        sample.office.Add("TransactionTable", "TransactionID", {{"ProjectID", project.key}}, columns);
}

/// The school board has paid a part of its first invoice.
void SeedHostPayment(Sample& sample) {
    // The number and the two amounts are shared by the rows below, in current and older tables
    // alike, so that they cannot drift apart.
    constexpr std::string_view kNumber = "13-100";
    constexpr Currency kBilled = 2400;
    constexpr Currency kPaid = 1500;
    const HostRow& project = sample.gymnasium;
    const DateTime billedOn = sample.DaysAgo(35);

    // The invoice is stored as already part paid, with 2,400 - 1,500 = 900 remaining. These
    // columns are set directly, so they must match the payment entered further down.
    const HostRow invoice = sample.office.Add("invoice", "invoice_id",
                                              {{"invoice_number", kNumber},
                                               {"invoice_method", "Stipulated Sum"},
                                               {"project_id", project.key},
                                               {"contact_id", sample.schoolBoard.key},
                                               {"invoice_date", billedOn},
                                               {"modify_date", billedOn},
                                               {"flag_finalized", 1},
                                               {"cap_amount", kBilled},
                                               {"clc_total_adjustment", 0},
                                               {"invoice_amount", kBilled},
                                               {"invoice_paid", kPaid},
                                               {"invoice_remaining", kBilled - kPaid}});
    AddOlderTransaction(sample, project,
                        {{"TransactionID", invoice.key},
                         {"TransactionInvNum", kNumber},
                         {"TransactionInvBillAmt", kBilled},
                         {"InvoiceDate", billedOn}});

    const HostRow payment = Receive(sample, project, kPaid, {{"flag_payment", 1}, {"clc_payment", kPaid}});
    // Ties the payment to the invoice. The whole payment goes to this one invoice, so the amount
    // here equals that of the payment.
    sample.office.Add("transaction_items", "transaction_item_id",
                      {{"trans_id", payment.key},
                       {"invoice_id", invoice.key},
                       {"project_id", project.key},
                       {"amount", kPaid},
                       {"notes", "First instalment"}});
    // The older row names the invoice by its number and not by its key, so the number has to be
    // the same as in the row above.
    AddOlderTransaction(sample, project,
                        {{"PayID", payment.key}, {"TransactionInvNum", kNumber}, {"TransactionPayAmtApplied", kPaid}});
}

// A retainer is not applied to an invoice: it gets no transaction_items row, and its older row
// holds only the project and the payment's key.
void SeedRetainer(Sample& sample) {
    const HostRow deposit = Receive(sample, sample.readingRoom, 2000, {{"flag_retainer", 1}, {"clc_retainer", 2000}});
    AddOlderTransaction(sample, sample.readingRoom, {{"PayID", deposit.key}});
}

/// The clinic has paid 500 of 800.
void SeedReceivedPayment(Sample& sample) {
    const std::string job = IdOf(sample.clinicWing);
    // The line has no price; five units of consulting at 160 give the 800. The element is kept
    // because the payment needs its ID.
    const Element invoice = sample.company.Add(
        "Invoice", {{"CustomerRef", job},
                    {"RefNumber", "7040"},
                    {"TxnDate", sample.DaysAgo(40)},
                    Line("InvoiceLineRet", {{"ItemRef", IdOf(sample.consulting)}, {"Quantity", 5}})});
    // Applies 500 to the invoice by its ID, which leaves 300 open. The amount is given only on the
    // applied line, not on the payment itself.
    sample.company.Add("ReceivePayment", {{"CustomerRef", job},
                                          {"RefNumber", "20871"},
                                          {"TxnDate", sample.DaysAgo(8)},
                                          Line("AppliedToTxnRet", {{"TxnID", IdOf(invoice)}, {"Amount", 500}})});
}

}  // namespace

// The three steps share no results, but each needs the projects, and the last one the items as
// well.
void SeedPayments(Sample& sample) {
    SeedHostPayment(sample);
    SeedRetainer(sample);
    SeedReceivedPayment(sample);
}

}  // namespace plqb::sandbox
