#include <fmt/core.h>

#include <algorithm>

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/requests.h"
#include "sync/common/filters.h"
#include "sync/common/records.h"
#include "sync/jobs/full_name.h"
#include "sync/jobs/job_status.h"
#include "sync/jobs/jobs.h"

namespace plqb {
namespace {

constexpr QBVersion kJobVersion{3, 0};

/// The employee of that name; else the placeholder, which is added when it is missing.
std::string EnsureQBEmployee(Connection& db, std::string_view name) {
    constexpr std::string_view kPlaceholder = "From QuickBooks";
    const auto exists = [&](std::string_view id) {
        return db.Exists(Sql{"SELECT EmployeeID FROM Employee WHERE EmployeeID = ?;", id});
    };

    std::string candidate = ReplaceJunkChars(Left(name, 15));
    if (!candidate.empty() && exists(candidate)) return candidate;
    if (!exists(kPlaceholder)) {
        db.Execute(
            Sql{"Insert INTO Employee(EmployeeID,EmpFName,EmpLName) VALUES(?,'From','QuickBooks');", kPlaceholder});
    }
    return std::string(kPlaceholder);
}

std::string GetProjectConType(const std::string& jobType) {
    static constexpr std::string_view kContractTypes[] = {
        "FIXED",      "HOURLY",    "HOURLY NOT TO EXCEED", "MARKETING", "OVERHEAD",
        "PERCENTAGE", "RECURRING", "RECURRING WITH CAP"};
    return std::ranges::count(kContractTypes, ToUpper(jobType)) > 0 ? jobType : "Hourly";
}

/// Imports the parent first when the host lacks it. Empty when QuickBooks has no such parent.
///
/// A parent query that goes unanswered raises, and the phase waits for a later fetch: taken for a phase without a
/// parent, it would be written as a project of its own, and every later fetch, finding it linked, would leave it so.
/// So does an import of the parent that did not place it, its query refused or its row not written, and a parent row
/// without the older key that would name it, as a project that the host made may be.
std::string GetParentProjectIDFromQB_QBXML(Connection& db, const Element& job) {
    MessageSet document = MessageSet::ForProcessor(kJobVersion);
    AppendParentQuery(document, job);
    const Response response = Query_QBXML(document);
    if (response.statusCode == status::kNoMatch || response.statusCode == status::kUnknownId) return {};
    if (!response.IsOk()) throw Error(response.statusCode, response.statusMessage);

    const Element parent = response.Record();
    if (IdOf(parent).empty() || parent.Get("Sublevel").Int() >= job.Get("Sublevel").Int()) return {};

    const Sql select{"SELECT ProjectID FROM Project WHERE QBLInkID = ?;", IdOf(parent)};
    if (!db.Exists(select) &&
        MoveProjectsToPL_QBXML({db, {.id = IdOf(parent), .onDemand = true}, {.blnOptNever = true}}) ==
            SyncStatus::Stopped) {
        throw RunStopped{};
    }
    std::string parentId = db.Scalar(select).Text();
    if (parentId.empty()) {
        throw Error(errors::kInvalidUseOfNull,
                    fmt::format("The parent job \"{}\" could not be imported.", parent.Text("FullName")));
    }
    return parentId;
}

void SetParent(Recordset& project, const std::string& parentId) {
    const std::string description = "Phase of " + parentId;
    const bool fits = project.Fit("PhaseDescription", description) == description;
    project.Set({{"ProjectIsPhase", true},
                 {"ParentProjectID", parentId},
                 {"PhaseDescription", Cut{fits ? description : parentId}}});
}

void StartProject(Connection& db, Recordset& project, const Element& job) {
    const std::string parentId = job.Get("Sublevel").Int() > 1 ? GetParentProjectIDFromQB_QBXML(db, job) : "";
    const JobNameParts name = SplitQBFullName(job.Text("FullName"));

    // When the id is taken, a number takes the place of the sub-job's last two characters.
    std::string phase = name.subJob;
    const std::string id = FirstFreeValue(db, "SELECT ProjectID from Project WHERE ProjectID = ?;", [&](int attempt) {
        if (attempt == 0) return name.JobText();
        const std::size_t length = CharacterCount(name.subJob);
        phase = Left(name.subJob, length < 3 ? 0 : length - 2) + std::to_string(attempt);
        return name.job + ':' + phase;
    });
    const std::string employee = EnsureQBEmployee(db, job.Text("AltContact"));

    project.AddNew();
    project.Set({{"ProjectID", id},
                 {"ClientID", Cut{name.customer}},
                 {"QBLinkID", job.Text("ListID")},
                 {"ProjectCode", Cut{name.job}},
                 {"ProjectPhase", Cut{phase}},
                 {"EmployeeID", employee},
                 {"ProjectConType", "Hourly"}});
    if (!parentId.empty()) SetParent(project, parentId);
}

/// The send puts the project's id in front of the name, and QuickBooks cuts what is too long; neither comes back.
void FillName(Recordset& project, const Element& job) {
    std::string name = project.Fit("ProjectName", job.Text("Name"));
    const std::string prefix = Replace(project.Text("ProjectID"), ":", "-");
    if (!prefix.empty() && name.starts_with(prefix)) {
        const std::size_t dropped = CharacterCount(prefix) + 1;
        name = Right(name, std::max(CharacterCount(name), dropped) - dropped);
        if (project.Text("ProjectName").starts_with(name)) return;
    }
    project.Set("ProjectName", name);
}

void FillAddress(Recordset& project, const Element& job) {
    static constexpr std::pair<std::string_view, std::string_view> kColumns[] = {
        {"ProjectStreet", "Addr1"}, {"ProjectStreet2", "Addr2"},  {"ProjectCity", "City"},
        {"ProjectState", "State"},  {"ProjectZip", "PostalCode"}, {"ProjectCountry", "Country"}};
    for (const auto& [column, field] : kColumns) {
        const std::string text = job["ShipAddress"].Get(field).Or(job["BillAddress"].Get(field)).Text();
        if (!text.empty()) project.SetCut(column, text);
    }
}

void FillProject(Recordset& project, const Element& job) {
    if (job.Has("JobTypeRef")) project.Set("ProjectConType", GetProjectConType(job.Text("JobTypeRef/FullName")));
    if (IsProposal(job)) project.Set("ProjectConType", "Marketing");

    if (!job.Text("JobStatus").empty()) project.Set("ProjectStatus", GetProjectStatusFromQB(job.Text("JobStatus")));
    if (!IsActive(job)) project.Set("ProjectStatus", "Inactive");

    FillName(project, job);
    FillAddress(project, job);
    project.Set({{"ProjectStartDate", NullIfEmpty(job.Text("JobStartDate")).Or(job.Get("TimeCreated")).Date().Date()},
                 {"LastUpdated", NowUTC()}});
}

void ImportProject(Connection& db, const Element& job, const RunOptions& options) {
    Recordset project = db.Edit(Sql{"SELECT * FROM Project WHERE QBLinkID = ?", job.Text("ListID")});
    if (project.Eof()) {
        StartProject(db, project, job);
    } else if (options.KeepsRow(project, {"LastUpdated", "LastUpdated"}, job)) {
        return;
    }
    FillProject(project, job);
    project.Update();
}

}  // namespace

SyncStatus MoveProjectsToPL_QBXML(const FetchJob& job) {
    ImportLoop loop = JobImportLoop("MoveProjectsToPL_QBXML");
    loop.asksBeforeFirst = true;
    return RunImport_QBXML(
        job, loop, [&] { return ListQuery_QBXML("CustomerQueryRq", job.filters, kJobVersion); },
        [&](const Element& record) {
            if (!IsCustomer_QBXML(record)) ImportProject(job.db, record, job.options);
        });
}

}  // namespace plqb
