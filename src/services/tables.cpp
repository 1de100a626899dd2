#include "services/tables.h"

#include <iterator>
#include <string_view>

namespace plqb {

std::string GetTableDisplayName(Side side, enTables table) {
    // Stored settings are keyed by these, uneven spacing and all.
    struct Names {
        std::string_view host, quickBooks;
    };
    static constexpr Names kNames[] = {
        {"Employees", "Employees(QB)"}, {"Vendors", "Vendors(QB)"},          {"Clients", "Customers"},
        {"Projects", "Jobs"},           {"Activities", "Activities(QB)"},    {"Expense Codes", "Expense Codes (QB)"},
        {"Accounts", "Accounts(QB)"},   {"Expense Log", "Expense Log (QB)"}, {"Time Entries", "Time Entries(QB)"},
        {"Invoices", "Invoices(QB)"},   {"Payments", "Payments(QB)"},        {"Vendor Bill", "Vendor Bill(QB)"},
        {"Estimates", "Estimates(QB)"},
    };
    if (table < 0 || table >= std::ssize(kNames)) return "All Tables";
    return std::string(side == Side::Host ? kNames[table].host : kNames[table].quickBooks);
}

}  // namespace plqb
