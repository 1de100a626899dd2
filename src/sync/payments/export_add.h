#pragma once

// Adds one received payment or deposit invoice to QuickBooks, and only once, whatever fails along the way.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sync/common/send_loop.h"
#include "sync/payments/ledger.h"

namespace plqb {

inline constexpr std::string_view kPaymentLogLead = "Error transferring Payment to QB. Pay ID = ";

/// One of the two ways to QuickBooks.
struct Channel {
    MessageSet (*newSet)();
    RequestElement (*appendAdd)(MessageSet& set, std::string_view kind);
    Response (*query)(const MessageSet& set);

    /// Without an answer the SDK way raises, and the qbXML way reports that and gives `status::kNoAnswer`.
    Response (*add)(SendRun& run, const MessageSet& set);

    bool (*hostHas)(Connection& db, std::string_view txnId);
};

extern const Channel kSdkChannel;
extern const Channel kQbxmlChannel;

struct AddedKind {
    std::string_view name;
    std::optional<Fingerprint> (*fingerprintOf)(const Element& record);
};

inline constexpr AddedKind kReceivedPayment{"ReceivePayment", FingerprintOfPayment};
inline constexpr AddedKind kDepositInvoice{"Invoice", FingerprintOfDeposit};

/// Call `FindEarlier`, then `Send` if that finds nothing, and `Link` with the TxnID from either.
struct GuardedAdd {
    SendRun& run;
    const Channel& channel;
    AddedKind kind;
    std::string payId;
    Fingerprint fingerprint;

    /// The TxnID under which an earlier attempt got through without being linked; else empty. QuickBooks is asked only
    /// when there was such an attempt. Raises when it cannot tell.
    [[nodiscard]] std::string FindEarlier() const;

    /// `fill` is given the `<kind>Add` element.
    [[nodiscard]] Response Send(const std::function<void(RequestElement)>& fill) const;

    /// Runs the statements that store the link, all or none of them.
    void Link(const std::string& txnId, const std::function<void()>& statements) const;
};

/// Sets the link of the row that the send query reads; an empty one clears it.
void LinkPaymentRow(Connection& db, std::string_view payId, std::string_view txnId);

/// The same for the row of the older table `Payment`.
void LinkPaymentRow_QBXML(Connection& db, std::string_view payId, std::string_view txnId);

void LogPaymentFailure(std::string_view payId);

}  // namespace plqb
