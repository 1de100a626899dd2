/*
 * Takes a job's FullName apart at its colons, for the host's keys, the parent's query and the
 * import log.
 */
#include "sync/jobs/full_name.h"

#include "platform/text.h"
#include "services/cleaning.h"

namespace plqb {

JobNameParts SplitQBFullName(std::string_view fullName) {
    const std::vector<std::string> levels = Split(fullName, ":");
    const auto level = [&](std::size_t index) -> std::string {
        if (index < levels.size()) return ReplaceJunkChars(levels[index]);
        // "Smith" alone gives "Missing" for both lower levels; "Smith:Roof" just leaves the
        // sub-job empty.
        return levels.size() < 2 ? "Missing" : "";
    };
    return {level(0), level(1), level(2)};
}

void AppendParentQuery(MessageSet& set, const Element& job) {
    const std::string fullName = job.Text("FullName");
    // "A:B:C" asks for "A:B". Without a colon the whole name stays, so callers check first that
    // the job has a parent job.
    set.Append("CustomerQueryRq")["FullName"].Set(fullName.substr(0, fullName.rfind(':')));
}

ImportLoop JobImportLoop(std::string_view procedure) {
    return {.report = {procedure},
            .logLead =
                [](const Element& job) {
                    return ImportLogLead("Project", "Project",
                                         job ? SplitQBFullName(job.Text("FullName")).JobText() : "");
                },
            .progress = "Getting Projects from QuickBooks...",
            .progressFrom = 2};
}

}  // namespace plqb
