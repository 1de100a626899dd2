#pragma once

#include "platform/database.h"
#include "platform/qbxml/request.h"

namespace plqb {

/// Fills an InvoiceAdd from the current row of the send query; call `CheckQBSalesTaxItems` first. False when it must
/// not be sent: silently for a negative amount and for a client or project without a link, after a box for an error.
bool AssignInvoiceFldValues(RequestElement invoice, const Recordset& row, Connection& db);
bool AssignInvoiceFldValues_QBXML(RequestElement invoice, const Recordset& row, Connection& db);

}  // namespace plqb
