#pragma once

// What has been agreed for a project, as far as its invoices show it.

#include <chrono>
#include <string_view>

#include "platform/database.h"

namespace plqb {

/// What the project's contract type means for the lines. A project without one gets the defaults.
struct Contract {
    bool isCostPlus = false;  ///< the fixed fee is taken out of the services and gets a line of its own
    bool isSummary = false;   ///< the user wants no line for each slip
};

Contract ContractOf(Connection& db, std::string_view projectId);

/// By the older columns of the project.
Contract ContractOf_QBXML(Connection& db, std::string_view projectId);

/// By the payment terms of the job, else of the customer; 0 when neither has any.
std::chrono::days GetGraceDaysFromTerms(Connection& db, std::string_view jobLink, std::string_view customerLink);

}  // namespace plqb
