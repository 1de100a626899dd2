#pragma once

// What the imports of invoices and of credit memos share, on both ways. QuickBooks calls either a sale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/common/import_loop.h"

namespace plqb::sales {

ImportLoop InvoiceLoop();
ImportLoop CreditMemoLoop(std::string_view procedure);

/// Whether the sale has a number and is not pending.
bool IsIssued(const Element& sale);

/// Raises `ImportWaits` while the import of the item of one of the sale's lines has failed: the line would be counted
/// as on an item that the host does not know, and a sale is imported only once.
void WaitForItems(const Element& sale);

std::optional<DateTime> DayCreated(const Element& sale);

/// Its TxnDate, else the day on which it was created. Raises when it has neither.
DateTime DateOf(const Element& sale);

/// Nothing when the field is absent or empty. Raises when it is no number.
std::optional<Currency> AmountAt(const Element& element, std::string_view field);

/// What is owed and what was paid, less the subtotal. QuickBooks gives the amount applied as a negative one.
Currency TaxOf(const Element& invoice);

/// Whether a row of that table is linked to the QuickBooks id.
bool HasLink(Connection& db, SqlName table, std::string_view id);

/// The ListIDs of the items whose lines only repeat the sum of the lines above them.
struct SubtotalItems {
    std::vector<std::string> listIds;

    [[nodiscard]] bool IsSubtotal(const Element& line) const;
};

}  // namespace plqb::sales
