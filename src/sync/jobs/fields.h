#pragma once

// Fills a CustomerAdd or a CustomerMod from a row of the projects' or the phases' send query.

#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "sync/common/links.h"

namespace plqb {

/// What only an add carries: a modify never renames a job or moves it.
struct NewJob {
    std::string name;
    std::string parentListId;
};

/// What the add of a project or a phase makes of its name: a colon would make a level of its own, and a retry's number
/// goes in front.
SentName JobNameSent(std::string_view name);

/// The project's address is the ship address; the bill address, phone, e-mail and contact are the client's.
void QBAssignProjectFldValues(RequestElement job, const Recordset& row, const std::optional<NewJob>& added,
                              Connection& db);

/// Nothing of the client's, and the project's id goes in front of the name.
void QBAssignProjectFldValuesUsingQBXML(RequestElement job, const Recordset& row, const std::optional<NewJob>& added);

}  // namespace plqb
