#pragma once

// What must be remembered about payments, and has no column in the host's tables. It is kept in the settings table
// wherever the other settings are: every workstation must see it, and it changes in one transaction with the links.
//
// All of this raises when the database fails, for "could not tell" must never pass for "not there".

#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"

namespace plqb {

// A host payment has one link, and becomes a received payment for each invoice that it pays.

/// The TxnID that one of several applications of a payment was sent as; else empty.
std::string LinkOfApplication(Connection& db, std::string_view applicationId);
void SaveLinkOfApplication(Connection& db, std::string_view applicationId, std::string_view txnId);

/// Whom the import enters the payments of the older tables by.
inline constexpr std::string_view kImportedBy = "KXQB";

/// What the host holds of a received payment of QuickBooks.
struct HeldPayment {
    enum class Extent {
        None,
        /// Its rows name each invoice on which it is booked; an application to any other invoice is booked once the
        /// host holds that invoice.
        Applications,
        /// Nothing more is booked of it: it was imported as applied to no invoice, or it came from the host and its
        /// rows are not linked to it (on the SDK way) or were not written by the import (on the qbXML way).
        Whole,
    };

    Extent extent = Extent::None;

    /// The invoices that its booked applications name: by `invoice_id`; on the qbXML way by number, as the
    /// application rows hold it.
    std::vector<std::string> invoices;

    /// On the qbXML way, the imported row of `Payment`.
    std::string payId;

    [[nodiscard]] bool HasBooked(std::string_view invoice) const;
};

/// In the current tables, and in the older.
HeldPayment HeldPaymentOf(Connection& db, std::string_view txnId);
HeldPayment HeldPaymentOf_QBXML(Connection& db, std::string_view txnId);

}  // namespace plqb
