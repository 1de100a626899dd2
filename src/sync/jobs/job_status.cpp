/*
 * Translates statuses both ways through one table of pairs, with a fixed fallback where no pair
 * matches.
 */
#include "sync/jobs/job_status.h"

#include "platform/text.h"

namespace plqb {
namespace {

constexpr std::pair<std::string_view, std::string_view> kStatuses[] = {{"Active", "InProgress"},
                                                                       {"Completed", "Closed"}};

}  // namespace

std::string_view GetQBJobStatus(std::string_view projectStatus) {
    for (const auto& [host, quickBooks] : kStatuses) {
        if (EqualsNoCase(projectStatus, host)) return quickBooks;
    }
    return "None";
}

std::string_view GetProjectStatusFromQB(std::string_view jobStatus) {
    for (const auto& [host, quickBooks] : kStatuses) {
        // Matched exactly, while the other direction ignores case. A host status outside the table
        // does not survive a round trip: "Inactive" goes out as "None" and would come back as
        // "Active".
        if (jobStatus == quickBooks) return host;
    }
    return "Active";
}

bool IsProposal(const Element& job) {
    const std::string status = job.Text("JobStatus");
    return status == "Pending" || status == "NotAwarded";
}

}  // namespace plqb
