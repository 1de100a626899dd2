#pragma once

// What retainers are booked to in QuickBooks. A deposit is an invoice with one line of the charge item and one of the
// payment item; money taken out of a retainer comes off the account. Company files hold these names.

#include <string_view>

#include "platform/database.h"

namespace plqb {

inline constexpr std::string_view kRetainerAccount = "PLUnearnedRetAccount";
inline constexpr std::string_view kRetainerChargeItem = "PLRetainerChargeItem";
inline constexpr std::string_view kRetainerPaymentItem = "PLRetainerPayment";
inline constexpr std::string_view kRetainerPaymentItem_QBXML = "KXRetainerPayment";

/// Adds the account, the payment item and the charge item, in turn. False at the first that QuickBooks neither takes
/// nor has; the user has then been told. A host row that stood for the account or the charge item that QuickBooks has
/// lost stands for the one added in its place.
bool CreateRetainerItemsInQB(Connection& db);
bool CreateRetainerItemsInQB_QBXML(Connection& db);

}  // namespace plqb
