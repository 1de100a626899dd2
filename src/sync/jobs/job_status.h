#pragma once

#include <string_view>

#include "platform/qbxml/response.h"

namespace plqb {

/// QuickBooks' JobStatus for the status of a project; "None" where it has no counterpart.
std::string_view GetQBJobStatus(std::string_view projectStatus);

/// The reverse; "Active" where there is no counterpart.
std::string_view GetProjectStatusFromQB(std::string_view jobStatus);

/// Whether the job is only hoped for, or was not won.
bool IsProposal(const Element& job);

}  // namespace plqb
