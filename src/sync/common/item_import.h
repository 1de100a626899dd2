#pragma once

// What the imports of job codes and of expense codes read alike from QuickBooks' items.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// On what terms an item is sold and bought. An item that is only sold or only bought has one price and one account,
/// which stand for both sides.
struct ItemTerms {
    Value description;  ///< Null when there is none, like the accounts' ListIDs
    Value incomeAccount;
    Value expenseAccount;
    Currency price;  ///< 0 when there is none, or it is a percentage
    Currency cost;
};

/// Of a service, other-charge or non-inventory item.
ItemTerms TermsOf(const Element& item);

/// The older tables know an item by two levels of its full name; the key is made of both.
struct CodeAndSub {
    std::string code, sub;

    [[nodiscard]] std::string Key() const { return code + ':' + sub; }
};

/// The key of the row that a fetch makes of an item at the top level of that name, where no row holds that key yet.
std::string TopLevelKey(std::string_view name);

/// The first two levels without junk characters, cut to those columns of the table.
CodeAndSub CodeAndSubOf(const Element& item, const Recordset& table, std::string_view codeColumn,
                        std::string_view subColumn);

/// Writes what the older tables Activity and Expense have in common.
void FillOlderItem(Recordset& row, const Element& item, std::string_view descriptionColumn);

}  // namespace plqb
