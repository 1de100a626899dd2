/*
 * Holds the rules that the imports of invoices and credit memos share: how a run is labelled,
 * which sales count, how dates, amounts and tax are read, and whether a row is already linked.
 * Apart from the lookup in `HasLink`, these helpers work on the sale's own elements and write
 * nothing to the database.
 */
#include "sync/invoices/import_sales.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/text.h"

namespace plqb::sales {
namespace {

ImportLoop LoopOf(std::string_view kind, std::string_view procedure) {
    // `kind` is captured as a view, so its text must outlive the loop; the callers here pass
    // literals.
    const auto logLead = [kind](const Element& sale) {
        return ImportLogLead(kind, "Customer", sale.Text("CustomerRef/FullName"));
    };
    return {.report = {procedure}, .logLead = logLead, .progress = "Getting Invoices from QuickBooks..."};
}

}  // namespace

ImportLoop InvoiceLoop() {
    ImportLoop loop = LoopOf("Invoice", "MoveInvoicesToPL");
    loop.item = [](const Element& invoice) {
        const std::string number = invoice.Text("RefNumber");
        return number.empty() ? number : "Invoice Number: " + number;
    };
    return loop;
}

ImportLoop CreditMemoLoop(std::string_view procedure) {
    ImportLoop loop = LoopOf("Credit Memo", procedure);
    loop.item = [](const Element&) { return std::string(); };
    return loop;
}

bool IsIssued(const Element& sale) {
    return !IsBlank(sale.Text("RefNumber")) && !NullIfEmpty(sale.Text("IsPending")).IsSet();
}

void WaitForItems(const Element& sale) {
    for (const Element& line : sale.Children()) {
        // The lines of a group are within it.
        if (line.Name().ends_with("GroupRet")) WaitForItems(line);
        if (!ImportFailed(line.Text("ItemRef/ListID"))) continue;
        throw ImportWaits{fmt::format(
            "Skipping {} of {}, which waits for a later fetch, because its item {} could not be transferred.",
            sale.Text("RefNumber"), sale.Text("CustomerRef/FullName"), line.Text("ItemRef/FullName"))};
    }
}

std::optional<DateTime> DayCreated(const Element& sale) {
    if (sale.Text("TimeCreated").empty()) return std::nullopt;
    return sale.Get("TimeCreated").Date().Date();
}

DateTime DateOf(const Element& sale) {
    // Only an empty TxnDate leads to TimeCreated. One that cannot be read as a date does not fall
    // back.
    return sale.Get(sale.Text("TxnDate").empty() ? "TimeCreated" : "TxnDate").Date().Date();
}

std::optional<Currency> AmountAt(const Element& element, std::string_view field) {
    // Absent and zero stay distinct: a field of 0.00 gives an amount of 0, not nothing.
    if (element.Text(field).empty()) return std::nullopt;
    return element.Get(field).Money();
}

Currency TaxOf(const Element& invoice) {
    const auto amount = [&](std::string_view field) { return AmountAt(invoice, field).value_or(0); };
    // With 58 remaining, -50 applied and a subtotal of 100, the tax is 58 + 50 - 100 = 8.
    return amount("BalanceRemaining") - amount("AppliedAmount") - amount("Subtotal");
}

bool HasLink(Connection& db, SqlName table, std::string_view id) {
    // An empty id is never linked. Without this test, a line that names no item could match a row
    // whose `QBLinkID` is empty.
    return !id.empty() && db.Exists("SELECT TOP 1 QBLinkID FROM " + Sql{table} + Sql{" WHERE QBLinkID = ?", id});
}

bool SubtotalItems::IsSubtotal(const Element& line) const {
    return std::ranges::count(listIds, line.Text("ItemRef/ListID")) > 0;
}

}  // namespace plqb::sales
