/*
 * Seeds two income accounts on the office side and two expense accounts on the company side, in
 * each case a parent and then its child. An office child names its parent by AccountID, a company
 * child by name.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {

void SeedAccounts(Sample& sample) {
    constexpr int kIncome = 8;
    const auto addIncomeAccount = [&](std::string_view number, std::string_view name, const Value& parent) {
        sample.office.Add("AccountList", "AccountID",
                          {{"AccountID", number},
                           {"AccountName", name},
                           {"AccountTypeID", kIncome},
                           {"ParentAccountID", parent},
                           {"IsInActive", false},
                           {"LastUpdated", sample.DaysAgo(30)}});
    };
    // The number doubles as the AccountID, which is why the next call can pass "4100" as its
    // parent; kNull marks an account without one.
    addIncomeAccount("4100", "Design Fees", kNull);
    addIncomeAccount("4110", "Interiors", "4100");

    Company& company = sample.company;
    company.Add("Account", {{"Name", "Insurance"}, {"AccountType", "Expense"}, {"AccountNumber", "6300"}});
    company.Add("Account", {{"Name", "Professional Liability"},
                            {"ParentRef", "Insurance"},
                            {"AccountType", "Expense"},
                            {"AccountNumber", "6310"},
                            {"Desc", "Errors and omissions cover"}});
}

}  // namespace plqb::sandbox
