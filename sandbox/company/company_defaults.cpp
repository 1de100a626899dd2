// What a new company file starts with.

#include <fmt/core.h>

#include "sandbox/company/company.h"
#include "sandbox/company/names.h"
#include "sandbox/company/server.h"

namespace plqb::sandbox {
namespace {

using namespace qb;

// The two shared constants keep these names equal to the ones a transaction falls back on when it
// names no account. A literal in their place could drift apart from them.
constexpr std::pair<std::string_view, std::string_view> kAccounts[] = {
    {"Checking", "Bank"},
    {kReceivables, "AccountsReceivable"},
    {"Undeposited Funds", "OtherCurrentAsset"},
    {kPayables, "AccountsPayable"},
    {"Opening Balance Equity", "Equity"},
    {"Payroll Expenses", "Expense"},
    {"Other Income", "OtherIncome"},
};

struct TaxCode {
    std::string_view country, name;
    bool isTaxable;
};

// CA and UK both have an "S" and an "E", so a name here is unique only within its country.
constexpr TaxCode kTaxCodes[] = {
    {"US", "Tax", true}, {"US", "Non", false}, {"CA", "S", true},   {"CA", "E", false},
    {"UK", "S", true},   {"UK", "E", false},   {"AU", "GST", true}, {"AU", "FRE", false},
};

}  // namespace

// Works only while the names are free: called a second time, it raises at the first account, whose
// name is then in use.
void Company::AddDefaults() {
    for (const auto& [name, type] : kAccounts) Add("Account", {{"Name", name}, {"AccountType", type}});

    Add("StandardTerms", {{"Name", "Due on receipt"}, {"StdDueDays", 0}});
    for (const int days : {15, 30, 60})
        Add("StandardTerms", {{"Name", fmt::format("Net {}", days)}, {"StdDueDays", days}});

    const Edition& edition = m_server->company.edition;
    // A US edition that reports CA or UK writes "Cheque". An absent `reportedCountry` is unequal
    // to both and leaves it American.
    const bool isAmerican =
        edition.country == "US" && edition.reportedCountry != "CA" && edition.reportedCountry != "UK";
    Add("PaymentMethod", {{"Name", isAmerican ? "Check" : "Cheque"}});

    for (const TaxCode& code : kTaxCodes) {
        // US reporting CA gets the codes of both: Tax, Non, S and E. For CA reporting UK the
        // British S and E would be names in use, so `Find` skips them.
        const bool belongs = code.country == edition.country || code.country == edition.reportedCountry;
        if (belongs && !Find("SalesTaxCode", std::string(code.name))) {
            Add("SalesTaxCode", {{"Name", code.name}, {"IsTaxable", code.isTaxable}});
        }
    }
}

}  // namespace plqb::sandbox
