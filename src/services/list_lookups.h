#pragma once

// Whole QuickBooks lists, read over the session that is open.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/reader.h"

namespace plqb {

/// A list as the SDK's own object, for the host.
struct SdkListReading {
    Reading::Status status = Reading::Failed;
    std::shared_ptr<SdkList> list;  ///< null unless found
};

/// Sends one query, such as "ClassQueryRq". Never raises: a failure is reported under `procedure`.
SdkListReading ReadSdkList(std::string_view query, bool includeInactive, std::string_view procedure);

std::shared_ptr<SdkList> GetClassItems2();
std::shared_ptr<SdkList> GetPayrollItems2();

/// The ListIDs of the subtotal items. Both raise when the list cannot be read, for an import that took that for "none"
/// would count the subtotal lines as amounts.
std::vector<std::string> GetSubtotalItems();
std::vector<std::string> GetSubtotalItems_QBXML();

/// Empty after a failure, which has been shown.
Records GetSalesTaxItems();

// Which of our special items QuickBooks has as sales-tax items.
inline bool g_blnHasPSTItem = false;
inline bool g_blnHasGSTItem = false;
inline bool g_blnHasMainServiceTaxItem = false;
inline bool g_blnHasMainExpenseTaxItem = false;

/// Sets those four. Canada and the UK have no such items, and are not asked. `taxPrefix` begins the names under
/// which the invoice lines know the first two.
void CheckQBSalesTaxItems(const std::string& taxPrefix = "PL");

/// For each account its ListID, FullName, Name and type.
using AccountRows = std::vector<std::array<std::string, 4>>;

/// Fills rows that are empty or exactly as many as the accounts. The type is written only `withType`, and is empty in
/// Canada and the UK. False, without a message, when there are no accounts or anything fails.
bool GetQBAccountList(AccountRows& accounts, bool withType);

}  // namespace plqb
