#pragma once

// The little that the two payment imports have in common.

#include <string>

#include "sync/common/import_loop.h"

namespace plqb {

ImportLoop PaymentImportLoop();

/// Today when the payment has none.
DateTime PaymentDateOf(const Element& payment);

/// Raises `ImportWaits` while the import of one of the payment's invoices has failed, so that a new payment goes in
/// with all of its applications on a later fetch, rather than piece by piece.
void WaitForInvoices(const Element& payment);

/// For an application whose invoice has no project: pulls the payer's job, and looks it up by its link. When there
/// still is none, the result is empty and the application is logged as left out.
std::string PullProjectFor(Connection& db, const Element& payment, const Element& application,
                           SqlLiteral<1> selectProject);

/// The earliest date of the project's invoices with that number; Null when there is none, or it cannot be read.
Value GetMinInvoiceDate(Connection& db, const std::string& projectId, const std::string& invoiceNumber);
Value GetMinInvoiceDate_QBXML(Connection& db, const std::string& projectId, const std::string& invoiceNumber);

}  // namespace plqb
