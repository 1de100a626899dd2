#pragma once

// An imported line is booked to a job code of its project, which the project may not have yet.

#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb {

/// Where a line is booked. The phase may be empty.
struct ProjectPhase {
    std::string projectId;
    std::string phaseId;
};

/// The project's job code that is linked to the QuickBooks item; without one, its "Expense" job code.
std::string GetProjectJobCodeID(Connection& db, const ProjectPhase& place, std::string_view itemListId);

/// The project's catch-all job code "Expense"; a new one is offered on the phase. Empty after a failure.
std::string GetExpenseJobCodeID(Connection& db, const ProjectPhase& place);

/// Copies the company job code that is linked to the item into the project, and offers it on the phase. Nothing when
/// there is no such code, it has no rate or no cap flag, or a write fails.
std::optional<std::string> AddProjectJobCodeFromQB(Connection& db, const ProjectPhase& place,
                                                   std::string_view itemListId);

/// Adds an active job code with these further columns to the project, offers it on the phase, and returns its key.
std::string AddProjectJobCode(Connection& db, const ProjectPhase& place, Assignments columns);

}  // namespace plqb
