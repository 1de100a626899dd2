#pragma once

// The older tables keep what comes from QuickBooks as manual invoices; a credit memo is one with negative amounts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/invoices/import_sales.h"

namespace plqb::sales {

/// What a line of an invoice sold.
struct Goods {
    std::string itemId;  ///< an activity or an expense code, else the item's ListID; empty without an item
    bool isExpense = false;
    double units = 1;
    Currency rate;
};

/// A row of `ManInvDetail`.
struct Detail {
    std::string description;
    Currency amount;
    std::optional<Goods> goods;
};

struct ManualInvoice {
    std::string_view numberPrefix;
    std::optional<Currency> subtotal;
    Currency tax;
    std::vector<Detail> details;  ///< without that of the tax
};

ManualInvoice ReadInvoice(Connection& db, const Element& invoice, const SubtotalItems& subtotalItems);
ManualInvoice ReadCreditMemo(const Element& memo, const SubtotalItems& subtotalItems);

}  // namespace plqb::sales
