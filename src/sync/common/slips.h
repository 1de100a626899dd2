#pragma once

// What imported time slips and expense slips have in common. Both are rows of time_expense.

#include <optional>
#include <string>
#include <string_view>

#include "services/job_codes.h"

namespace plqb {

/// The host tells a slip's state by the name of the image that it shows for it.
namespace slip_image {

inline constexpr std::string_view kComplete = "../PL_Images/slip_complete.png";
inline constexpr std::string_view kHold = "../PL_Images/slip_hold.png";
inline constexpr std::string_view kBilled = "../PL_Images/slip_billed.png";

}  // namespace slip_image

/// The phase that a slip is booked to, and what the slip shows of it.
struct SlipPhase {
    ProjectPhase place;
    std::string phaseName;
    std::string projectName;
    std::string projectNumber;
    std::string projectStatus;
};

/// The phase that is linked to a customer or job.
std::optional<SlipPhase> FindPhase(Connection& db, std::string_view jobListId);

bool HasSlip(Connection& db, std::string_view link);

/// Whether the slip with that link is one that the host sent as a bill's line. Only approved slips are sent, and an
/// import leaves every slip that it writes unapproved.
bool IsSentSlip(Connection& db, std::string_view link);

/// Whether a slip with that link is on an invoice, or shows that it was billed. What is billed is not undone here.
bool IsAnySlipInvoiced(Connection& db, std::string_view link);

/// A slip's owner must be a member of its project. A new membership gets these further columns.
void EnsureMember(Connection& db, std::string_view projectId, std::string_view userId, Assignments columns);

}  // namespace plqb
