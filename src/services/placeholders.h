#pragma once

// The host books everything to a phase of a project, while a QuickBooks transaction may name a bare customer or job.
// Rows named "Legacy" bridge the gap. Each carries the link of the row above it, so a lookup by that ListID finds it.
//
// Both routines report their own failures, so call them before opening a `Transaction`.

#include <string_view>

#include "platform/database.h"
#include "services/job_codes.h"

namespace plqb {

/// Gives the one client with that link a "Legacy" project, unless it has one. False after a failure.
bool EnsureLegacyProject(Connection& db, std::string_view customerListId);

/// Gives the one project with that link a "Legacy" phase, unless it has one. False after a failure.
bool EnsureLegacyPhase(Connection& db, std::string_view jobListId);

/// Gives a project that comes from QuickBooks its row of billing options: hourly, without cap, markup or tax.
void AddBillingOptions(Connection& db, std::string_view projectId);

/// Adds an imported invoice to the totals of its project and its phase: `total` is all that it charges, `fees` the
/// part of that which is for services. Raises, having moved nothing, when that cannot be done.
void UpdateProjectInvoiceTotals(Connection& db, const ProjectPhase& place, Currency fees, Currency total);

}  // namespace plqb
