#pragma once

// A job's FullName is its customer's name and those of every level down to its own, joined by colons.

#include <string>
#include <string_view>

#include "sync/common/import_loop.h"

namespace plqb {

/// The first three levels, cleaned for use as keys.
struct JobNameParts {
    std::string customer, job, subJob;

    [[nodiscard]] std::string JobText() const { return job + subJob; }
};

JobNameParts SplitQBFullName(std::string_view fullName);

/// Appends the query for the job's parent to the set.
void AppendParentQuery(MessageSet& set, const Element& job);

/// The loop of both imports, which log a job under its `JobText`.
ImportLoop JobImportLoop(std::string_view procedure);

}  // namespace plqb
