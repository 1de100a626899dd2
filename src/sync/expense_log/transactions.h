#pragma once

// How checks, card charges and bills are asked for and read, on either way.

#include <string>
#include <string_view>

#include "sync/common/import_loop.h"
#include "sync/expense_log/expense_log.h"

namespace plqb::expense_log {

/// Appends the query for that kind, with lines, and returns it.
RequestElement AppendQuery(MessageSet& set, ExpenseKind kind, const QueryFilters& filters);

/// These imports ask nothing: Cancel is not heard, and the first error ends the kind at hand.
ImportLoop LoopOf(ExpenseKind kind);

/// Logs that a line is skipped because the job's project has no such person.
void LogMissingOwner(std::string_view person, std::string_view jobListId);

/// The reference to whom the transaction pays; absent when it names nobody.
Element PayeeOf(const Element& transaction, ExpenseKind kind);

/// Raises `ImportWaits` while the import of the transaction's payee has failed: without the payee its slips would go to
/// someone else for good.
void WaitForPayee(const Element& transaction, ExpenseKind kind);

/// The TxnLineID. Raises when there is none: a row without a link would be added again by every fetch.
std::string LinkOfLine(const Element& line);

bool IsItemLine(const Element& line);

/// Money held for a client is no expense.
bool IsPostedToRetainer(const Element& line);

enum class Billing { Billable, NotBillable, HasBeenBilled };

/// A line that does not say is billable.
Billing BillingOf(const Element& line);

struct LineAmounts {
    Currency amount;
    Currency cost;
    double quantity = 1;
    bool hasCost = false;

    /// What a row that the host has marked up and taxed, both in percent, now charges.
    [[nodiscard]] Currency Charge(double markup, double taxes) const;
};

/// Anything but an item line is one unit that costs its amount.
LineAmounts AmountsOf(const Element& line);

}  // namespace plqb::expense_log
