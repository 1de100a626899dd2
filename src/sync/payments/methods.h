#pragma once

// How a payment was made: a code in the host, the name of a payment method in QuickBooks.

#include <string_view>

namespace plqb {

/// By the host's codes, as they are read on the way out.
enum class PayMethod { Check = 1, Cash, Credit, Refund, Retainer, RefundRetainer, CreditCard, Eft, MoneyOrder };

std::string_view GetQBPaymentMethodName(PayMethod method);

/// Not the reverse of the above: coming in, 4 to 6 stand for a write-off, "other" and a debit, and stored rows rely on
/// that. Any name that is not known is a check.
int GetPayMethodCodeForPL(std::string_view name);

/// Gives QuickBooks the methods that our payments name. After False the user has been told.
bool AddPaymentMethodNamesToQB();
bool AddPaymentMethodNamesToQB_QBXML();

}  // namespace plqb
