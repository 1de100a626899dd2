/*
 * Turns one expense code row into the fields of a QuickBooks item add or modify, for both the SDK
 * and the qbXML way. RatesOf derives cost and price from the row, and SetRates and SetActive write
 * what is known and leave out the rest. The SDK modify also looks at the fetched record, since its
 * kind decides which elements exist.
 */
#include "sync/other_charge_items/fields.h"

#include "platform/text.h"
#include "services/state.h"
#include "sync/common/item_send.h"
#include "sync/common/links.h"

namespace plqb {
namespace {

enum class Rounding { None, ToThreePlaces };

/// A row without a cost has no price either.
struct Rates {
    Value cost, price;
};

// The price is the cost plus the markup in percent: 10 with a markup of 25 gives 12.5. With
// rounding, the cost is rounded first and the price is built on that: 3.3337 becomes 3.334, and a
// markup of 10 gives 3.6674, sent as 3.667.
Rates RatesOf(const Recordset& row, Rounding rounding) {
    if (row.IsNull("ExpCost")) return {};
    const auto round = [&](double rate) {
        return rounding == Rounding::None ? rate : Round(rate, 3, Halves::AwayFromZero);
    };
    const double cost = round(row["ExpCost"].Double());
    if (row.IsNull("ExpMarkup")) return {.cost = cost};
    return {.cost = cost, .price = round(cost + cost * row["ExpMarkup"].Double() / 100)};
}

// A null rate is left out instead of sent as zero; in a modify, QuickBooks then keeps the value it
// has.
void SetRates(RequestElement terms, const Rates& rates) {
    if (!rates.cost.IsNull()) terms["PurchaseCost"].Set(rates.cost);
    if (!rates.price.IsNull()) terms["SalesPrice"].Set(rates.price);
}

void SetActive(RequestElement item, const Recordset& row, const Value& yes = true, const Value& no = false) {
    // Only -1 counts as inactive, and a NULL sends nothing. The qbXML callers pass "1" and "0" as
    // the values to write.
    if (!row.IsNull("IsInActive")) item["IsActive"].Set(row["IsInActive"].Int() == -1 ? no : yes);
}

}  // namespace

SentName ExpenseCodeNameSent(std::string_view hostName) {
    static const std::size_t limit = MaxLengthAt("ItemOtherChargeAddRq/ItemOtherChargeAdd/Name");
    return {ItemNameOf(hostName), limit, Numbering::Piled};
}

void AssignExpenseCodeFldValues(RequestElement item, const Recordset& row, int attempt) {
    item["Name"].Set(ExpenseCodeNameSent(row.Text("ExpName")).At(attempt));
    SetActive(item, row);
    SetItemTaxCode(item);

    const RequestElement terms = item["SalesAndPurchase"];
    terms["SalesDesc"].SetCutIfPresent(row["ExpDescription"]);
    terms["PurchaseDesc"].SetCutIfPresent(row["ExpDescription"]);
    SetRates(terms, RatesOf(row, g_strQBCountry == "UK" ? Rounding::ToThreePlaces : Rounding::None));
    SetItemAccounts(terms, row);
}

void QBAssignExpCodeFldValues(RequestElement item, const Recordset& row, const Element& record) {
    const std::string name = ItemNameOf(row.Text("ExpName"));
    // The name is sent only when it differs from the record's and the record is not named as a
    // sub-item of this code.
    if (Trim(name) != record.Text("Name") && !NamesSubItem(row.Text("ExpID"), record.Text("Name"))) {
        item["Name"].SetCut(name);
    }
    // Has to follow the step above, as it works on the Name field that step may have filled.
    ExpenseCodeNameSent(row.Text("ExpName")).KeepRetry(item["Name"], record.Text("Name"));
    SetActive(item, row);

    const Rates rates = RatesOf(row, Rounding::None);
    // An inventory item takes its rates directly and its description from `ExpName`; the other two
    // forms nest them and use `ExpDescription`.
    if (record.Name() == "ItemInventoryRet") {
        item["SalesDesc"].Set(row.Text("ExpName"));
        SetRates(item, rates);
    } else if (record.Has("SalesOrPurchase")) {
        item["SalesOrPurchaseMod/Desc"].Set(row.Text("ExpDescription"));
        // This form has a single price, so the cost is not sent.
        if (!rates.price.IsNull() && !KeepsItsPercentage(record, rates.price)) {
            item["SalesOrPurchaseMod/Price"].Set(rates.price);
        }
    } else {
        item["SalesAndPurchaseMod/SalesDesc"].Set(row.Text("ExpDescription"));
        SetRates(item["SalesAndPurchaseMod"], rates);
    }
}

void FillNewExpenseItem_QBXML(RequestElement item, const Recordset& row, std::string_view name) {
    item["Name"].SetCut(ItemNameOf(name));
    SetActive(item, row, "1", "0");

    const RequestElement terms = item["SalesAndPurchase"];
    terms["SalesDesc"].Set(row.Text("ExpDescription"));
    terms["PurchaseDesc"].Set(row.Text("ExpDescription"));
    const Rates rates = RatesOf(row, Rounding::ToThreePlaces);
    // A row without a cost is added with a cost of 0 and no price.
    SetRates(terms, {rates.cost.Or(0), rates.price});
    SetItemAccounts(terms, row);
}

// Sets no name, so a code renamed in the host keeps its old name in QuickBooks on this way.
void FillChangedExpenseItem_QBXML(RequestElement item, const Recordset& row) {
    SetActive(item, row, "1", "0");
    item["SalesAndPurchaseMod/SalesDesc"].Set(row.Text("ExpDescription"));
    SetRates(item["SalesAndPurchaseMod"], RatesOf(row, Rounding::ToThreePlaces));
}

}  // namespace plqb
