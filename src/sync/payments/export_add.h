#pragma once

// Adds one received payment or deposit invoice to QuickBooks, and links it.

#include <functional>
#include <string>
#include <string_view>

#include "sync/common/send_loop.h"

namespace plqb {

inline constexpr std::string_view kPaymentLogLead = "Error transferring Payment to QB. Pay ID = ";

/// One of the two ways to QuickBooks.
struct Channel {
    MessageSet (*newSet)();
    RequestElement (*appendAdd)(MessageSet& set, std::string_view kind);

    /// Without an answer the SDK way raises, and the qbXML way reports that and gives `status::kNoAnswer`.
    Response (*submit)(SendRun& run, const MessageSet& set);

    /// Sends an add of that kind; `fill` is given its `<kind>Add` element.
    Response Add(SendRun& run, std::string_view kind, const std::function<void(RequestElement)>& fill) const;
};

extern const Channel kSdkChannel;
extern const Channel kQbxmlChannel;

/// `WriteLink` with statements that take effect all together or not at all.
void LinkPayment(Connection& db, std::string_view payId, const std::string& txnId,
                 const std::function<void()>& statements);

/// Sets the link of the row that the send query reads; an empty one clears it.
void LinkPaymentRow(Connection& db, std::string_view payId, std::string_view txnId);

/// The same for the row of the older table `Payment`.
void LinkPaymentRow_QBXML(Connection& db, std::string_view payId, std::string_view txnId);

void LogPaymentFailure(std::string_view payId);

}  // namespace plqb
