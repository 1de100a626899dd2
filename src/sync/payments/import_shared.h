#pragma once

// The little that the two payment imports have in common.

#include <functional>
#include <string>
#include <vector>

#include "sync/common/import_loop.h"
#include "sync/payments/ledger.h"

namespace plqb {

ImportLoop PaymentImportLoop();

/// Today when the payment has none.
DateTime PaymentDateOf(const Element& payment);

/// Raises `ImportWaits` while the import of one of the payment's invoices has failed, so that a new payment goes in
/// with all of its applications on a later fetch, rather than piece by piece.
void WaitForInvoices(const Element& payment);

/// Whether a booked posting was made of that application of QuickBooks, as far as the invoice tells.
using IsBookedOn = std::function<bool(const BookedApplication&, const Element&)>;

/// Of a payment that the host has booked in part, the applications that it has not booked. None, with a log line,
/// when what it booked no longer stands in QuickBooks: each posting must still be an application of the payment, on
/// the same invoice and for the same amount, and the payment's amount the one the host keeps. Else a moved, removed or
/// changed application would be booked twice, or more than the payment. Where discounts are booked, an application
/// booked without one that now carries a discount has changed too.
std::vector<Element> UnbookedApplications(const HeldPayment& held, const Element& payment, const IsBookedOn& isOn);

/// For an application whose invoice has no project: pulls the payer's job, and looks it up by its link. When there
/// still is none, the result is empty and the application is logged as left out.
std::string PullProjectFor(Connection& db, const Element& payment, const Element& application,
                           SqlLiteral<1> selectProject);

/// The earliest date of the project's invoices with that number; Null when there is none, or it cannot be read.
Value GetMinInvoiceDate(Connection& db, const std::string& projectId, const std::string& invoiceNumber);
Value GetMinInvoiceDate_QBXML(Connection& db, const std::string& projectId, const std::string& invoiceNumber);

}  // namespace plqb
