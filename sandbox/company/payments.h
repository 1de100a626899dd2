#pragma once

#include "sandbox/company/books.h"

namespace plqb::sandbox::qb {

/// Completes a received payment, and lowers the balances of its invoices and of the credits that it uses. A payment
/// that is refused changes none of them.
void ApplyPayment(Store& store, Node& payment, Source source);

/// Opens again what the record paid or discounted. Credits stay: they are tied to the invoice, not to the payment.
void UnapplyPayment(Store& store, const Node& record);

}  // namespace plqb::sandbox::qb
