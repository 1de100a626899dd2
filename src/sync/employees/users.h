#pragma once

// An employee who is new to the host becomes a user of it.

#include <span>
#include <string>

#include "platform/database.h"
#include "platform/qbxml/response.h"
#include "sync/employees/rates.h"

namespace plqb {

struct NewUser {
    std::string userId;
    std::string contactId;
    std::string name;
};

/// The user, with options, rates and home pages, and an entry among the contacts of the user who synchronises.
void AddQBEmployeeUserRows(Connection& db, const NewUser& user, const Element& employee, const RateSettings& rates);

/// Tells the host which users a run has made, so that it can finish setting them up. A failure is of no consequence.
void StoreFetchedUsers(Connection& db, std::span<const std::string> userIds);

}  // namespace plqb
