#pragma once

// The host keeps an account's type as a number, the one that the SDK has for it; qbXML has a word.

#include <cstdint>
#include <string_view>

namespace plqb {

/// Also the type of an account that has none.
inline constexpr int kOtherIncome = 15;

/// Empty for a number that is no type.
std::string_view GetAccountTypeNameForQB(std::int64_t typeId);

/// `kOtherIncome` for a word that is no type.
int GetAccountTypeIDForPL(std::string_view word);

/// The same on the SDK way, where a type that the host does not know becomes its first.
int MapQBAccountType(std::string_view word);

}  // namespace plqb
