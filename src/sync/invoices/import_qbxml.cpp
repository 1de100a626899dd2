/*
 * Fetches invoices and credit memos over QBXML and stores them as manual invoices in the older
 * tables. Both entry points go through `ImportSales` and differ in the query, the loop settings
 * and the function that reads a sale. For each sale it finds the project, skips what the host
 * already has, waits for failed items, reads the sale into a `ManualInvoice` and saves that as one
 * header row with its details.
 */
#include <algorithm>
#include <functional>

#include "platform/text.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "services/list_lookups.h"
#include "sync/common/filters.h"
#include "sync/common/phases.h"
#include "sync/invoices/import_manual_invoice.h"
#include "sync/invoices/invoice_import.h"

namespace plqb::sales {
namespace {

constexpr std::string_view kZeroColumns[] = {
    "ServiceTaxAmt",          "calcAmtOwedToDate",        "TransactionManInvPaidToday",
    "TransactionInvDiscount", "TransactionManInvMiscAmt", "TransactionJointInv"};

void FillHeader(Recordset& row, const Element& sale, std::string_view numberPrefix) {
    // The prefix counts towards the column's width, and a number that is too long loses its start.
    // In a column of 8, CM and 12345678 become CM345678.
    const auto width = static_cast<std::size_t>(row.DefinedSize("TransactionInvNum"));
    const DateTime date = DateOf(sale);
    row.Set(
        {{"TransactionInvNum", std::string(numberPrefix) + Right(sale.Text("RefNumber"), width - numberPrefix.size())},
         {"InvoiceDate", date},
         {"TransactionInvDateFrom", date},
         {"TransactionInvDateTo", date},
         {"TransactionManInv", -1},
         {"QBLinkID", IdOf(sale)},
         {"LastUpdated", NowUTC()}});
    if (const std::optional<DateTime> created = DayCreated(sale)) row.Set("TransactionDate", *created);
    if (!sale.Text("Memo").empty()) row.Set("TransactionMemo", sale.Text("Memo"));
    if (!sale.Text("IsToBePrinted").empty()) {
        row.Set("TransactionInvSendBillFlag", sale.Get("IsToBePrinted").Bool() ? "P" : "B");
    }
}

/// Whatever is not on an expense code counts as a service, and all the tax as tax on expenses.
void FillAmounts(Recordset& row, const ManualInvoice& invoice) {
    // Services are what remains of the subtotal, not a sum of details. With a subtotal of 100,
    // expense details of 30 and tax of 8, `ExpAmt` is 30, `ServiceAmt` 70 and the bill 108.
    // Without a subtotal, `ServiceAmt` is not set.
    Currency expenses;
    for (const Detail& detail : invoice.details) {
        if (detail.goods && detail.goods->isExpense) expenses += detail.amount;
    }
    for (const std::string_view column : kZeroColumns) row.Set(column, 0);
    row.Set({{"ExpAmt", expenses},
             {"ExpTaxAmt", invoice.tax},
             {"TransactionInvBillAmt", invoice.subtotal.value_or(0) + invoice.tax}});
    if (invoice.subtotal) row.Set("ServiceAmt", *invoice.subtotal - expenses);
}

void AddDetail(Connection& db, const std::string& transactionId, const Detail& detail) {
    Recordset row = db.NewRow("ManInvDetail");
    row.Set({{"ManInvDetailID", NewGUID()},
             {"TransactionID", transactionId},
             {"ManInvDetailDesc", detail.description},
             {"ManInvDetailAmt", detail.amount},
             {"ManInvDetailTot", detail.amount},
             {"ManInvDetailTaxAmt", 0},
             {"ManInvDetailTaxPerc", 0}});
    // Standing details, the tax and the lines of credit memos carry no goods, so these columns are
    // left alone for them.
    if (const std::optional<Goods>& goods = detail.goods) {
        row.Set({{"ItemUnits", goods->units}, {"ItemRate", goods->rate}, {"ExpFlag", goods->isExpense ? -1 : 0}});
        // Lines of a group, and lines without an item, keep their units and rate but name no item.
        if (!goods->itemId.empty()) {
            row.Set({{"ManInvItemID", goods->itemId}, {"ManInvItemType", goods->isExpense ? 0 : 1}});
        }
    }
    row.Update();
}

void Save(Connection& db, const Element& sale, const Recordset& project, const ManualInvoice& invoice) {
    const std::string transactionId = NewGUID();
    Recordset row = db.NewRow("TransactionTable");
    row.Set({{"TransactionID", transactionId}, {"ClientID", project["ClientID"]}, {"ProjectID", project["ProjectID"]}});
    FillHeader(row, sale, invoice.numberPrefix);
    FillAmounts(row, invoice);

    // Header and details are committed together. A header saved alone would carry the link, and
    // later runs would skip the sale with its details missing.
    Transaction transaction(db);
    row.Update();
    for (const Detail& detail : invoice.details) AddDetail(db, transactionId, detail);
    // The readers leave the tax out of the details, so it gets its row here. The test is for
    // nonzero, since the tax of a credit memo is negative.
    if (invoice.tax != 0) AddDetail(db, transactionId, {"Calculated Taxes", invoice.tax});
    transaction.Commit();
}

/// Nothing when the host has no project for the customer or job, or the project no client.
std::optional<Recordset> FindProject(Connection& db, const Element& customer) {
    const std::string listId = customer.Text("ListID");
    // The pull has to come before the search below, which looks for the same ListID and can then
    // find a project that the pull added.
    if (DepthOf(customer) == 0) ImportQBCustomerOrJob(db, listId, PullKind::Both);

    Recordset project = FindByLink(db, Sql{"SELECT ProjectID, ClientID FROM Project WHERE QBLinkID = ?", listId});
    if (project.Eof() || project.Text("ProjectID").empty() || project.Text("ClientID").empty()) return std::nullopt;
    return project;
}

/// An invoice that was sent from here has its link in `invoice`, and need not have a row in the older table at all.
bool IsInHost(Connection& db, const Element& sale) {
    return HasLink(db, "TransactionTable", IdOf(sale)) || HasLink(db, "invoice", IdOf(sale));
}

MessageSet MakeQuery(std::string_view query, const QueryFilters& filters) {
    MessageSet document = MessageSet::ForProcessor({3, 0});
    const RequestElement request = document.Append(query);
    ApplyTransactionFilters(request, filters, {.names = TransactionFilter::RefNumbers});
    // QuickBooks leaves lines out of its answer unless asked. Without them the readers would put
    // each sale's whole subtotal on one standing detail.
    request["IncludeLineItems"].Set("1");
    return document;
}

SyncStatus ImportSales(const FetchJob& job, ImportLoop loop, std::string_view query,
                       const std::function<ManualInvoice(const Element&, const SubtotalItems&)>& read) {
    loop.asksBeforeFirst = true;
    SubtotalItems subtotalItems;
    const auto makeQuery = [&] {
        // Filled when the query is made, and read by the record handler below through the same
        // captured variable. Were it still empty then, lines that only repeat a sum would be
        // stored as details of their own.
        subtotalItems = {GetSubtotalItems_QBXML()};
        return MakeQuery(query, job.filters);
    };
    return RunImport_QBXML(job, loop, makeQuery, [&](const Element& sale) {
        if (!IsIssued(sale)) return;
        const std::optional<Recordset> project = FindProject(job.db, sale["CustomerRef"]);
        if (!project || IsInHost(job.db, sale)) return;
        // Comes after the link check, so a sale already in the host does not wait, and before
        // `Save`, so one that waits leaves no rows and can be imported later.
        WaitForItems(sale);
        Save(job.db, sale, *project, read(sale, subtotalItems));
    });
}

}  // namespace
}  // namespace plqb::sales

namespace plqb {

SyncStatus MoveInvoicesToPL_QBXML(const FetchJob& job) {
    // `std::ref` is needed because `std::bind_front` would otherwise store a copy of the
    // connection.
    return sales::ImportSales(job, sales::InvoiceLoop(), "InvoiceQueryRq",
                              std::bind_front(sales::ReadInvoice, std::ref(job.db)));
}

SyncStatus MoveCreditMemosToPL_QBXML(const FetchJob& job) {
    return sales::ImportSales(job, sales::CreditMemoLoop("MoveCreditMemosToPL_QBXML"), "CreditMemoQueryRq",
                              sales::ReadCreditMemo);
}

}  // namespace plqb
