/*
 * Finds the host's project and phase for a QuickBooks reference by its ListID, after ensuring the
 * legacy rows that the lookup may need.
 */
#include "sync/common/phases.h"

#include <algorithm>

#include "services/line_lookups.h"
#include "services/placeholders.h"

namespace plqb {

std::ptrdiff_t DepthOf(const Element& reference) {
    // Colons separate the levels, so "Customer:Job:Sub-job" gives 2.
    return std::ranges::count(reference.Text("FullName"), ':');
}

void EnsurePhaseFor(Connection& db, const Element& reference) {
    // Depth 0 passes both tests, the project going before the phase.
    if (DepthOf(reference) == 0) EnsureLegacyProject(db, reference.Text("ListID"));
    if (DepthOf(reference) <= 1) EnsureLegacyPhase(db, reference.Text("ListID"));
}

std::optional<ProjectPhase> MatchPhase(Connection& db, const Element& reference) {
    EnsurePhaseFor(db, reference);
    const Recordset phase = FindByLink(
        db, Sql{"SELECT project_id, project_phase_id FROM project_phase WHERE QBLinkID = ?", reference.Text("ListID")});
    // A phase without a project also counts as no match.
    if (phase.Eof() || phase.IsNull("project_id")) return std::nullopt;
    return ProjectPhase{phase.Text("project_id"), phase.Text("project_phase_id")};
}

}  // namespace plqb
