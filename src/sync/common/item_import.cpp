/*
 * Reads QuickBooks items into the terms, keys and columns that the older host tables use. TermsOf
 * levels the two shapes of an item's prices, and FillOlderItem writes the result to a row. The key
 * comes from CodeAndSubOf or, for a bare name, from TopLevelKey.
 */
#include "sync/common/item_import.h"

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/dates.h"

namespace plqb {

ItemTerms TermsOf(const Element& item) {
    const auto text = [&](std::string_view path) { return NullIfEmpty(item.Text(path)); };
    const auto money = [&](std::string_view path) { return text(path).Or(0).Money(); };

    // One price serves both sides: a Price of 50 gives price 50 and cost 50. With a PricePercent
    // instead, Price is absent and both become 0.
    if (item.Has("SalesOrPurchase")) {
        const Value account = text("SalesOrPurchase/AccountRef/ListID");
        const Currency price = money("SalesOrPurchase/Price");
        return {text("SalesOrPurchase/Desc"), account, account, price, price};
    }
    return {.description = text("SalesAndPurchase/SalesDesc"),
            .incomeAccount = text("SalesAndPurchase/IncomeAccountRef/ListID"),
            .expenseAccount = text("SalesAndPurchase/ExpenseAccountRef/ListID"),
            .price = money("SalesAndPurchase/SalesPrice"),
            .cost = money("SalesAndPurchase/PurchaseCost")};
}

std::string TopLevelKey(std::string_view name) {
    // The sub is empty but the colon stays: "Design" gives "Design:".
    return CodeAndSub{std::string(name), {}}.Key();
}

CodeAndSub CodeAndSubOf(const Element& item, const Recordset& table, std::string_view codeColumn,
                        std::string_view subColumn) {
    std::vector<std::string> levels = Split(item.Text("FullName"), ":");
    // "A" gets an empty sub, and "A:B:C" loses its third level, so it shares the key of "A:B".
    levels.resize(2);
    return {table.Fit(codeColumn, ReplaceJunkChars(levels[0])), table.Fit(subColumn, ReplaceJunkChars(levels[1]))};
}

void FillOlderItem(Recordset& row, const Element& item, std::string_view descriptionColumn) {
    const ItemTerms terms = TermsOf(item);
    // The flag is turned round, with -1 for true. An item that does not tell leaves the column
    // alone.
    if (!item.Text("IsActive").empty()) row.Set("IsInActive", item.Get("IsActive").Bool() ? 0 : -1);
    row.SetCutIfPresent(descriptionColumn, terms.description.Or(NullIfEmpty(item.Text("Name"))));
    // A missing account leaves the one that the row already has.
    if (!terms.incomeAccount.IsNull()) row.Set("QBAccountID1", terms.incomeAccount);
    if (!terms.expenseAccount.IsNull()) row.Set("QBAccountID2", terms.expenseAccount);
    row.Set({{"QBLinkID", item.Text("ListID")}, {"LastUpdated", NowUTC()}});
}

}  // namespace plqb
