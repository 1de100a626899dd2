#pragma once

// What must be remembered about payments, and has no column in the host's tables. It is kept in the settings table
// wherever the other settings are: every workstation must see it, and it changes in one transaction with the links.
//
// All of this raises when the database fails, for "could not tell" must never pass for "not there".

#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/response.h"

namespace plqb {

// A host payment has one link, and becomes a received payment for each invoice that it pays.

/// The TxnID that one of several applications of a payment was sent as; else empty.
std::string LinkOfApplication(Connection& db, std::string_view applicationId);
void SaveLinkOfApplication(Connection& db, std::string_view applicationId, std::string_view txnId);

/// Whether that QuickBooks transaction came from the host or has been imported; in the current tables, in the older.
bool HostHasPayment(Connection& db, std::string_view txnId);
bool HostHasPayment_QBXML(Connection& db, std::string_view txnId);

// From just before an add until its link is saved, or QuickBooks has refused it, the add is in doubt. If the answer is
// lost or the link cannot be written, it stays so, and later runs look for it before they book the money again.

/// What an add can be known by without its TxnID.
struct Fingerprint {
    std::string subject;  ///< the id of the invoice that is paid, or of the customer who makes a deposit
    DateTime day;
    Currency amount;

    /// Equal for the same subject, day and cents.
    [[nodiscard]] std::string Text() const;
};

/// Nothing for a record that is not shaped as ours are.
std::optional<Fingerprint> FingerprintOfPayment(const Element& payment);
std::optional<Fingerprint> FingerprintOfDeposit(const Element& invoice);

bool IsInDoubt(Connection& db, const Fingerprint& add);
void BeginDoubt(Connection& db, const Fingerprint& add, std::string_view payId);
void EndDoubt(Connection& db, const Fingerprint& add);

/// Whether the received payment is one of ours that the next send will link.
bool AwaitsItsLink(Connection& db, const Element& payment);

}  // namespace plqb
