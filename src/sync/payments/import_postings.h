#pragma once

// Books a received payment in the current tables. Each posting adds a `transaction_table` row with its one
// `transaction_items` row, and moves the totals of the invoice and the project. The postings of one payment belong in
// one transaction.

#include <string>

#include "platform/database.h"
#include "platform/qbxml/response.h"

namespace plqb {

struct ReceivedPayment {
    Element record;
    std::string projectId;  ///< the payer's
    std::string contactId;
    DateTime date;
};

/// An invoice that the host holds, and what a payment settles of it.
struct PaidInvoice {
    std::string invoiceId;
    std::string projectId;
    DateTime date;  ///< the invoice's, under which the host lists what is paid on it
    Currency amount;
    Currency discount;
};

void PostDiscountCredit(Connection& db, const ReceivedPayment& payment, const PaidInvoice& invoice);
void PostApplication(Connection& db, const ReceivedPayment& payment, const PaidInvoice& invoice);

/// For a payment that is applied to no invoice at all.
void PostUnappliedPayment(Connection& db, const ReceivedPayment& payment);

}  // namespace plqb
