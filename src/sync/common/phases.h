#pragma once

// Finds the host's phase for the customer or job that a QuickBooks transaction names. A `reference` is an element with
// a ListID and a FullName, such as a CustomerRef.

#include <cstddef>
#include <optional>

#include "platform/database.h"
#include "platform/qbxml/response.h"
#include "services/job_codes.h"

namespace plqb {

/// 0 for a customer, 1 for a job, more for a sub-job.
std::ptrdiff_t DepthOf(const Element& reference);

/// Only a sub-job is a phase of its own; a customer or job that the host knows gets a "Legacy" one here. Failures are
/// shown in a box, so call it before opening a `Transaction`.
void EnsurePhaseFor(Connection& db, const Element& reference);

/// `EnsurePhaseFor`, and then the phase with that link. Nothing when the host does not know the customer or job.
std::optional<ProjectPhase> MatchPhase(Connection& db, const Element& reference);

}  // namespace plqb
