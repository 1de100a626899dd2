#include "sync/accounts/account_types.h"

#include <algorithm>
#include <array>

namespace plqb {
namespace {

constexpr std::array<std::string_view, kOtherIncome + 1> kTypes = {"AccountsPayable",
                                                                   "AccountsReceivable",
                                                                   "Bank",
                                                                   "CostOfGoodsSold",
                                                                   "CreditCard",
                                                                   "Equity",
                                                                   "Expense",
                                                                   "FixedAsset",
                                                                   "Income",
                                                                   "LongTermLiability",
                                                                   "NonPosting",
                                                                   "OtherAsset",
                                                                   "OtherCurrentAsset",
                                                                   "OtherCurrentLiability",
                                                                   "OtherExpense",
                                                                   "OtherIncome"};

int TypeIdOf(std::string_view word, int whenUnknown) {
    const auto type = std::ranges::find(kTypes, word);
    return type == kTypes.end() ? whenUnknown : static_cast<int>(type - kTypes.begin());
}

}  // namespace

std::string_view GetAccountTypeNameForQB(std::int64_t typeId) {
    return typeId >= 0 && typeId <= kOtherIncome ? kTypes[static_cast<std::size_t>(typeId)] : "";
}

int GetAccountTypeIDForPL(std::string_view word) {
    return TypeIdOf(word, kOtherIncome);
}

int MapQBAccountType(std::string_view word) {
    return TypeIdOf(word, 0);
}

}  // namespace plqb
