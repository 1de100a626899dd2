#pragma once

// Subscribes the host to QuickBooks' events and gives it a menu there. The library itself receives no events.

#include <string>
#include <string_view>

namespace plqb {

/// Adds the subscriptions to data events, to the opening and closing of the company file, and the menu.
bool fnSubscribe();

/// Deletes the subscription to data events and the one of that type: "Data", "UI" or "UIExtension".
bool fnUnsubscribe(std::string_view type);

bool IsSubscribed();

/// The title of the boxes about subscriptions.
std::string SubscriptionTitle();

}  // namespace plqb
