/*
 * Builds a world in which a client, its projects and its invoices exist in QuickBooks and in the
 * host, and adds payments to one side at a time so that a test can transfer them. Records held by
 * both sides are tied by the QuickBooks id in the host row's QBLinkID, so the QuickBooks record is
 * made first. Invoices go into both sets of host tables, while the shares of a payment go into the
 * set that isAustralian picks. The ExpectFields functions then compare what a transfer left
 * behind.
 */
#include "sync/payments/fixture.h"

namespace plqb {

PaymentWorld::PaymentWorld(const std::string& country) : isAustralian(country == "AU") {
    Play(country);
    CPLQBBridge::SetAppName("Plandrel");
    company.Add("ItemService", {{"Name", "Design"}, {"SalesOrPurchase/AccountRef", "Other Income"}});
    // Acme has to exist on both sides before Tower, because AddProject names it as the parent and
    // files the project under acme.
    acme = office.AddClient("Acme", {{"QBLinkID", IdOf(company.Add("Customer", {{"Name", "Acme"}}))}});
    tower = AddProject("Tower");
}

HostRow PaymentWorld::AddProject(const std::string& name) {
    const Element job = company.Add("Customer", {{"Name", name}, {"ParentRef", "Acme"}});
    HostRow project = office.AddProject(
        acme, name, {{"QBLinkID", IdOf(job)}, {"ClientID", "Acme"}, {"clc_t_project_balance", 0}, {"clc_t_paid", 0}});
    // The row repeats its own key in ProjectID, which is possible only after adding it has
    // produced the key.
    office.Change(project, {{"ProjectID", project.key}});
    return project;
}

SharedInvoice PaymentWorld::Bill(const HostRow& project, const std::string& number, Currency amount) {
    const std::string txnId =
        IdOf(company.Add("Invoice", {{"CustomerRef", office.LinkOf(project)},
                                     {"RefNumber", number},
                                     Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Amount", amount}})}));
    // The balance is read afresh, so bills add up: two of 1000 leave the project at 2000.
    office.Change(project, {{"clc_t_project_balance", office.Read(project)["clc_t_project_balance"].Money() + amount}});
    // invoice_paid is not set, so an invoice that no payment has touched reads as null there, not
    // as 0. The row in TransactionTable has no PayID, which tells it from the rows that hold
    // payments.
    return {.row = office.Add("invoice", "invoice_id",
                              {{"project_id", project.key},
                               {"invoice_number", number},
                               {"invoice_date", kBilledOn},
                               {"invoice_amount", amount},
                               {"invoice_remaining", amount},
                               {"clc_balance_due", amount},
                               {"QBLinkID", txnId}}),
            .olderRow = office.Add("TransactionTable", "TransactionID",
                                   {{"ProjectID", project.key},
                                    {"TransactionInvNum", number},
                                    {"InvoiceDate", kBilledOn},
                                    {"QBLinkID", txnId}}),
            .project = project,
            .number = number,
            .txnId = txnId};
}

HostRow PaymentWorld::AddPaymentRow(const std::string& projectId, Assignments columns, Assignments more) {
    HostRow payment = office.Add(
        "transaction_table", "trans_id",
        {{"contact_id", acme.key}, {"project_id", projectId}, {"transaction_date", kPaidOn}, {"modify_date", kPaidOn}},
        columns);
    // Written after the defaults, so a column in more replaces the value that the row was added
    // with.
    office.Change(payment, more);
    if (isAustralian) office.Add("Payment", "PayID", {{"PayID", payment.key}});
    return payment;
}

// The payment itself belongs to Tower, whatever its shares are for; each share carries the project
// of its own invoice.
HostRow PaymentWorld::Pay(std::initializer_list<Share> shares, Assignments columns) {
    HostRow payment = AddPaymentRow(tower.key, {{"clc_project_name", "Tower"}}, columns);
    for (const auto& [invoice, amount] : shares) {
        // This way names the invoice by project and number, the other by its key.
        if (isAustralian) {
            office.Add("TransactionTable", "TransactionID",
                       {{"PayID", payment.key},
                        {"ProjectID", invoice.project.key},
                        {"TransactionInvNum", invoice.number},
                        {"TransactionPayAmtApplied", amount}});
        } else {
            office.Add("transaction_items", "transaction_item_id",
                       {{"trans_id", payment.key},
                        {"project_id", invoice.project.key},
                        {"invoice_id", invoice.row.key},
                        {"amount", amount}});
        }
    }
    return payment;
}

HostRow PaymentWorld::Deposit(const std::string& projectId, Currency amount, Assignments columns) {
    HostRow deposit = AddPaymentRow(projectId, {{"flag_retainer", 1}, {"clc_retainer", amount}}, columns);
    if (isAustralian) {
        office.Add("TransactionTable", "TransactionID",
                   {{"PayID", deposit.key}, {"ProjectID", projectId}, {"ClientID", acme.key}});
    }
    return deposit;
}

// The payer is given by full name, so the job Tower under Acme is "Acme:Tower".
Element PaymentWorld::Receive(const std::string& payer, sandbox::RecordFields fields) {
    fields.insert(fields.begin(), {{"CustomerRef", payer}, {"TxnDate", kPaidOn}});
    return company.Add("ReceivePayment", fields);
}

sandbox::RecordField PaymentWorld::On(const SharedInvoice& invoice, Currency amount, Currency discount) {
    return Line("AppliedToTxnRet",
                {{"TxnID", invoice.txnId}, {"Amount", amount}, {"DiscountAmount", discount == 0 ? Value() : discount}});
}

Currency PaymentWorld::Balance(const SharedInvoice& invoice) const {
    return company.Find("Invoice", invoice.txnId).Get("BalanceRemaining").Money();
}

Element PaymentWorld::LastAdd(const std::string& kind) const {
    const std::vector<Element> sent = company.Sent(kind + "AddRq");
    // back() on an empty vector is undefined, so a kind that was not sent gives an empty Element.
    return sent.empty() ? Element() : sent.back()[kind + "Add"];
}

namespace {

// Null is compared apart from the text, so that a null column does not pass for an empty one.
void ExpectAlike(const Value& actual, const Value& expected, const std::string& name) {
    EXPECT_EQ(actual.IsNull(), expected.IsNull()) << name;
    EXPECT_EQ(actual.Text(), expected.Text()) << name;
}

}  // namespace

void ExpectFields(const Element& element, const Fields& fields) {
    for (const auto& [path, value] : fields) ExpectAlike(element.Get(path), value, path);
}

void ExpectFields(const Recordset& row, const Fields& fields) {
    for (const auto& [column, value] : fields) ExpectAlike(row[column], value, column);
}

}  // namespace plqb
