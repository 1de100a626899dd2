#pragma once

// What the sends of job codes and of expense codes share: both go to QuickBooks' one list of items.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sync/common/send_loop.h"

namespace plqb {

inline constexpr DateColumns kItemDates{"LastUpdated", "LastUpdated"};

/// A colon would make a level of its own.
std::string ItemNameOf(std::string_view hostName);

/// Whether the text reads "Parent:Name", with `itemName` for the name.
bool NamesSubItem(std::string_view text, std::string_view itemName);

/// Sets the two accounts of a new item's SalesAndPurchase: those of the row, or else those of the settings.
void SetItemAccounts(RequestElement salesAndPurchase, const Recordset& row);

/// Canada and the UK want a tax code on every item; ours are exempt.
void SetItemTaxCode(RequestElement item);

/// Whether the item is priced as a percentage that a modify must leave alone. The host has no percentages: a fetch
/// gives such an item the rate 0, which is no reason for the item to charge nothing.
bool KeepsItsPercentage(const Element& record, const Value& rate);

/// How the log names an item's row.
struct LoggedItem {
    std::string_view name;
    std::string_view key;
};

/// How the requests of one send travel, and how their failures are told.
struct ItemExchange {
    Response (*send)(SendRun& run, const MessageSet& request);

    /// For a request that cannot be built, which ends the run.
    ErrorReport addFailure, modifyFailure;

    void (*onRefusedAdd)(SendRun& run, const Response& response);
    void (*onRefusedModify)(SendRun& run, const Response& response);

    /// What the log calls a row of the send where it tells of a refusal that counts as done.
    std::string_view kind = "Activity";

    /// Repeats the add while the name is in use, and returns the new ListID; nothing after a failure.
    std::optional<std::string> Add(SendRun& run, const std::function<MessageSet(int attempt)>& build) const;

    /// A name that is in use is only logged, and so is a refusal that the qbXML sender takes for success.
    void Modify(SendRun& run, const LoggedItem& item, const std::function<MessageSet()>& build) const;
};

Response SendItemRequest(SendRun& run, const MessageSet& set);
Response SendItemRequest_QBXML(SendRun& run, const MessageSet& document);

}  // namespace plqb
