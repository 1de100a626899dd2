#pragma once

#include <string>

namespace plqb {

/// The kinds of record that travel. The values are those of the COM interface, and a host may pass any other.
enum enTables : int {
    enEmployees = 0,
    enVendors = 1,
    enClients = 2,
    enProjects = 3,
    enActivities = 4,
    enExpenseCodes = 5,
    enAccounts = 6,
    enExpenseLog = 7,
    enTimeEntries = 8,
    enInvoices = 9,
    enPayments = 10,
    enVendorBill = 11,
    enEstimates = 12,
    enAll = 13,
    enCreditMemo = 14,  ///< fetched with the invoices
    enPhases = 15,      ///< sent after the projects
};

/// The kinds of amount on an invoice. The values key the host table QBProjectAccounts.
enum class LineItemType {
    ServiceAmount = 1,
    ServiceTaxAmount = 2,
    ExpenseAmount = 3,
    ExpenseTaxAmount = 4,
    MainServiceTax = 5,
    MainExpenseTax = 6,
    Discount = 7,
    RetainerAmount = 8,
    MiscAmount = 9,
    AmountPaid = 10,
    LateFeeAmount = 11,
    FixedFee = 12,
};

enum class Side { Host, QuickBooks };

/// The table's name in progress texts and in the keys of its settings.
std::string GetTableDisplayName(Side side, enTables table);

}  // namespace plqb
