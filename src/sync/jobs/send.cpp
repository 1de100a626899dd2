/*
 * Sends the host's projects and phases to QuickBooks as jobs, which are Customer records under a
 * parent customer or job. The three public senders share SendJobs, which runs the loop and holds
 * back rows whose client has no link. Other rows go on to SendThroughSdk or SendThroughQbxml,
 * where a plan chooses between a modify and an add. An add gets its name in AddJob, and the ListID
 * that comes back is written to the host's tables, where later lookups of a parent read it.
 */
#include <fmt/core.h>

#include "platform/text.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/requests.h"
#include "sync/common/links.h"
#include "sync/jobs/fields.h"
#include "sync/jobs/jobs.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr int kParentNotFound = 3240;
constexpr DateColumns kJobDates{"LastUpdated", "ProjectStartDate"};

/// The loop of all three sends. A row whose client has never been sent cannot go, takes no step of the progress window,
/// and fails the run once it has ended.
SyncStatus SendJobs(const SendJob& job, std::string_view progress, std::string_view itemColumn,
                    const std::function<void(SendRun&, const Recordset&)>& sendRow) {
    // Shared by reference: the row callback sets it and `afterRows` reads it, so however many rows
    // lack a client link, the user gets one message.
    bool clientsAreMissing = false;
    // All three senders report under this name and log lead, so a phase that fails is logged as a
    // project too.
    const SendLoop loop{.report = {"MoveProjectsToQB"},
                        .logLead = "Error in transfering Project to QB. Project ID = ",
                        .progress = progress,
                        .keyColumn = "ProjectID",
                        .item = [itemColumn](const Recordset& row) { return row.Text(itemColumn); },
                        .takesStep = [](const Recordset& row) { return !row.IsNull("ClientQBLinkID"); },
                        .afterRows =
                            [&](SendRun& run) {
                                if (!clientsAreMissing) return;
                                Inform(
                                    "There was a problem in transfering Project(s). Please make sure\r\n"
                                    "the associated data does exist in QuickBooks. Specifically, make\r\n"
                                    "sure all the associated Clients and Employees are tranfered to QuickBooks.\r\n",
                                    "Error");
                                run.Note(SyncStatus::Failed);
                            }};
    return RunSend(job, loop, [&](SendRun& run, const Recordset& row) {
        if (row.IsNull("ClientQBLinkID")) {
            clientsAreMissing = true;
        } else {
            sendRow(run, row);
        }
    });
}

std::string JobNameOf(const Recordset& row) {
    return JobNameSent(row.Text("ProjectName")).Tried(0);
}

std::string RowText(const Recordset& row, std::string_view name) {
    return fmt::format(R"([Project ID = "{}" Project Name = "{}" Client ID = "{}"])", row.Text("ProjectID"), name,
                       row.Text("ProjClientID"));
}

// `name` is the name the job was meant to have and `nameSent` the one tried last. They differ
// after a retry, and only the default text shows the latter.
std::string RefusedAddText(const Response& response, const Recordset& row, std::string_view name,
                           std::string_view nameSent) {
    switch (response.statusCode) {
        case kParentNotFound:
            return fmt::format(
                "The Customer to which you are trying to assign the project, \"{}\" does not exist in QuickBooks. "
                "Please ensure that all the Customers have been transferred, or contact your software vendor.",
                name);
        case status::kObjectNotFound:
            return fmt::format(
                "The Customer or Parent Project for Project ID {} {}\" does not exist in QuickBooks or is incorrectly "
                "linked. Please ensure that the Customer and Parent Project have been transferred correctly.",
                row.Text("ProjectID"), name);
        default: return fmt::format("{}\r\n\r\n\r\n\r\n{}", QBErrorText(response), RowText(row, nameSent));
    }
}

/// Adds the job under the first name that is free, and returns its ListID; nothing when it was refused.
std::optional<std::string> AddJob(SendRun& run, const Recordset& row, const NewJob& job,
                                  const std::function<Response(const NewJob&)>& add) {
    // Only the name changes between attempts; the parent stays as `job` gives it. After the loop
    // `tried` still holds the last name sent, which the refusal text needs.
    NewJob tried = job;
    const SentName name = JobNameSent(job.name);
    const Response response = RetryWhileNameInUse([&](int attempt) {
        tried.name = name.Tried(attempt);
        return add(tried);
    });
    if (response.IsOk()) return NewIdOf(response);

    // The caller gets nothing back and so writes no link, which leaves the row to be added by a
    // later run.
    run.AskToContinue(RefusedAddText(response, row, job.name, tried.name));
    return std::nullopt;
}

// Unlike an add, a refused modify is not tried under another name. It leaves the row's link as it
// was, and the run ends as done with refusals unless something worse is noted.
void JudgeModify(SendRun& run, const Recordset& row, std::string_view name, const Response& response) {
    if (response.IsOk()) return;
    Inform(fmt::format("{}\r\n\r\n{}", QBErrorText(response), RowText(row, name)), "Error");
    run.Note(SyncStatus::DoneWithRefusals);
    run.AskToTransferRest();
}

constexpr LinkedTable kProjects{"Project", "Project_ID", "modify_date"};
constexpr LinkedTable kPhases{"Project_Phase", "Project_phase_ID", "modify_date"};
// The same table as `kProjects`, but keyed by `ProjectID` and dated in `LastUpdated`. The qbXML
// way writes its links through both.
constexpr LinkedTable kOlderProjects{"Project", "ProjectID", "LastUpdated"};

// Fills in a date only where the row had none when it was read; an existing one stays. The time of
// day is dropped.
void DateIfUndated(Connection& db, const LinkedTable& where, const Recordset& row) {
    if (row.IsNull("LastUpdated")) where.Stamp(db, row.Text("ProjectID"), NowUTC().Date());
}

// The SDK way.

void SendThroughSdk(SendRun& run, const Recordset& row, const NewJob& job, std::string_view linkColumn,
                    const LinkedTable& where) {
    // `linkColumn` is where the send query holds the row's link and `where` is the table that gets
    // a new one, so callers must pass a matching pair: `ProjectQBLInkID` with `kProjects`,
    // `QBLinkID` with `kPhases`.
    const SendPlan plan = PlanSend(run, kJobSource, row, linkColumn, kJobDates);
    MessageSet set = fnCreateMsgSetRequest();

    // A plan that is neither Modify nor Add leaves the row untouched.
    if (plan.action == SendPlan::Modify) {
        QBAssignProjectFldValues(AppendMod(set, "Customer", plan.record), row, std::nullopt, run.db);
        JudgeModify(run, row, job.name, DoRequest(set));
    } else if (plan.action == SendPlan::Add) {
        const std::optional<std::string> listId = AddJob(run, row, job, [&](const NewJob& tried) {
            QBAssignProjectFldValues(AppendAdd(set, "Customer"), row, tried, run.db);
            return DoRequest(set);
        });
        // Without a ListID there is nothing to link, and a date must not be set for a job that was
        // refused.
        if (!listId) return;
        where.Link(run.db, row.Text("ProjectID"), *listId);
        DateIfUndated(run.db, where, row);
    }
}

/// The job of the parent phase, or of the project; while that has none, the client's customer.
std::string ParentOfPhase(Connection& db, const Recordset& row) {
    const std::string parentPhase = row.Text("PhaseParent");
    // An empty value, "0" and the zero key all mean that the phase has no parent phase; the
    // project's link is then looked up instead.
    const bool isTopLevel = parentPhase.empty() || parentPhase == "0" || parentPhase == kZeroKey;
    const Recordset parent =
        db.Open(isTopLevel ? Sql{"SELECT QBLinkID FROM Project WHERE Project_ID = ?;", row["ParentProjectID"]}
                           : Sql{"SELECT QBLinkID FROM Project_Phase WHERE Project_Phase_ID = ?;", parentPhase});
    // A parent that has not been sent yet has no link, so its phase lands directly under the
    // client's customer. Nesting therefore depends on parents being sent before their children.
    return parent.Text("QBLinkID").empty() ? row.Text("ClientQBLinkID") : parent.Text("QBLinkID");
}

// The qbXML way.

constexpr QBVersion kJobVersion{3, 0};

// Looks for a parent project only when `ProjectIsPhase` is set. A plain project, or one whose
// parent has no link, goes under the client's customer.
std::string ParentOfProject_QBXML(Connection& db, const Recordset& row) {
    std::string parent;
    if (row["ProjectIsPhase"].IsSet()) {
        parent = db.Scalar(Sql{"SELECT QBLinkID FROM Project WHERE ProjectID = ?;", row["ParentProjectID"]}).Text();
    }
    return parent.empty() ? row.Text("ClientQBLinkID") : parent;
}

void SendThroughQbxml(SendRun& run, const Recordset& row) {
    const SendPlan plan = PlanSend_QBXML(run, "CustomerQueryRq", row, "ProjectQBLInkID", kJobDates);

    // A link that names a customer is passed over, as the SDK way's reader leaves customers out: a modify would give
    // the customer the project's job fields.
    if (plan.action == SendPlan::Modify && !IsCustomer_QBXML(plan.record)) {
        MessageSet document = MessageSet::ForProcessor(kJobVersion);
        QBAssignProjectFldValuesUsingQBXML(AppendMod(document, "Customer", plan.record), row, std::nullopt);
        JudgeModify(run, row, JobNameOf(row), run.Send_QBXML(document));
    } else if (plan.action == SendPlan::Add) {
        // A row passed over above does not get here, because its plan is still Modify: it is
        // neither changed nor added.
        const NewJob job{JobNameOf(row), ParentOfProject_QBXML(run.db, row)};
        const std::optional<std::string> listId = AddJob(run, row, job, [&](const NewJob& tried) {
            // Each attempt builds a document of its own, so it holds just the one add with the
            // name being tried.
            MessageSet document = MessageSet::ForProcessor(kJobVersion);
            QBAssignProjectFldValuesUsingQBXML(AppendAdd_QBXML(document, "Customer"), row, tried);
            return run.Send_QBXML(document);
        });
        if (!listId) return;
        // The link is written through both key columns, `Project_ID` and `ProjectID`; the date
        // below goes through the second only.
        kProjects.Link(run.db, row.Text("ProjectID"), *listId);
        kOlderProjects.Link(run.db, row.Text("ProjectID"), *listId);
        DateIfUndated(run.db, kOlderProjects, row);
    }
}

}  // namespace

SyncStatus MoveProjectsToQB(const SendJob& job) {
    return SendJobs(job, "Sending Projects to QuickBooks...", "ProjectName", [](SendRun& run, const Recordset& row) {
        const std::string customer = row.Text("ClientQBLinkID");
        // SendJobs holds back links that are NULL. One that is an empty string gets past it and is
        // skipped here, without the closing message.
        if (!customer.empty()) SendThroughSdk(run, row, {JobNameOf(row), customer}, "ProjectQBLInkID", kProjects);
    });
}

SyncStatus MovePhasesToQB(const SendJob& job) {
    return SendJobs(
        job, "Sending Project Phases to QuickBooks...", "ProjectName", [](SendRun& run, const Recordset& row) {
            const std::string name = JobNameOf(row);
            // A phase without a name goes out as "PLProj". The parent is looked up before the plan
            // is made, so that query also runs for phases that end up modified or left alone.
            SendThroughSdk(run, row, {name.empty() ? "PLProj" : name, ParentOfPhase(run.db, row)}, "QBLinkID", kPhases);
        });
}

SyncStatus MoveProjectsToQB_QBXML(const SendJob& job) {
    return SendJobs(job, "Sending Projects to QuickBooks...", "ProjectID", SendThroughQbxml);
}

}  // namespace plqb
