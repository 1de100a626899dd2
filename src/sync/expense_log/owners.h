#pragma once

// Every slip belongs to a user, while QuickBooks only knows who was paid.

#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb::expense_log {

/// A transaction's payee, as the host knows it.
struct Payee {
    std::string userId;                     ///< who owns the slips, unless the payee is a vendor
    std::optional<std::string> vendorName;  ///< a vendor is no user: its slips are described by its name instead

    /// Who owns its slips in that project. Empty when nobody can.
    [[nodiscard]] std::string OwnerIn(Connection& db, const std::string& projectId) const;
};

/// The user with that link, else the vendor contact, else the user `fallbackUserId`.
Payee ResolvePayee(Connection& db, std::string_view listId, const std::string& fallbackUserId);

/// The owner of a project's vendor slips, by the setting DEFAULTVENDOR. Empty when that leads to no user.
std::string GetDefaultVendorUserID(Connection& db, const std::string& projectId);

}  // namespace plqb::expense_log
