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

/// One posting of a received payment that the host holds: an application, or the discount taken with it.
struct BookedApplication {
    /// The invoice's TxnID, on the SDK way, where the posting names the host's invoice.
    std::string invoiceLink;
    /// On the qbXML way, which holds the number and project of the invoice alone.
    std::string invoiceNumber;
    std::string projectId;
    Currency amount;
    bool isDiscount = false;
};

/// What the host holds of a received payment of QuickBooks.
struct HeldPayment {
    enum class Extent {
        None,
        /// The import booked it on the invoices that its postings name; an application to any other invoice is booked
        /// once the host holds that invoice, while what is booked still stands in QuickBooks.
        Applications,
        /// Nothing more is booked of it: it was imported as applied to no invoice, or it came from the host.
        Whole,
    };

    Extent extent = Extent::None;
    std::vector<BookedApplication> booked;
    /// On the SDK way, where the discount taken with an application is booked beside it.
    bool booksDiscounts = false;

    /// Where the host keeps it: on the qbXML way, in the imported row of `Payment`, `payId`.
    Value amount;
    std::string payId;
};

/// In the current tables, and in the older.
HeldPayment HeldPaymentOf(Connection& db, std::string_view txnId);
HeldPayment HeldPaymentOf_QBXML(Connection& db, std::string_view txnId);

/// The import marks the payments that it books in the current tables, where nothing else tells them from a payment
/// that the host sent as one application.
void MarkImported(Connection& db, std::string_view txnId);

}  // namespace plqb
