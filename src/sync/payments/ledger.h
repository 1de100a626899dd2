#pragma once

// What must be remembered about payments, and has no column in the host's tables. It is kept in the settings table
// wherever the other settings are: every workstation must see it, and it changes in one transaction with the links.
//
// All of this raises when the database fails, for "could not tell" must never pass for "not there".

#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb {

// A host payment has one link, and becomes a received payment for each invoice that it pays.

/// The TxnID that one of several applications of a payment was sent as; else empty.
std::string LinkOfApplication(Connection& db, std::string_view applicationId);
void SaveLinkOfApplication(Connection& db, std::string_view applicationId, std::string_view txnId);

/// Whether that QuickBooks transaction came from the host or has been imported; in the current tables, in the older.
bool HostHasPayment(Connection& db, std::string_view txnId);
bool HostHasPayment_QBXML(Connection& db, std::string_view txnId);

}  // namespace plqb
