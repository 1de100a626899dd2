#include <fmt/core.h>

#include "platform/text.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/placeholders.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/links.h"
#include "sync/common/records.h"
#include "sync/jobs/fields.h"
#include "sync/jobs/full_name.h"
#include "sync/jobs/job_status.h"
#include "sync/jobs/jobs.h"
#include "ui/messages.h"

namespace plqb {
namespace {

std::int64_t LevelOf(const Element& job) {
    return job.Get("Sublevel").Int();
}

/// The three rows of a project that every import of its job writes.
struct ProjectRows {
    Recordset project, contact, address;
};

ProjectRows NewProjectRows(Connection& db, const Element& job, const std::string& clientId) {
    ProjectRows rows{db.NewRow("Project"), db.NewRow("project_contact"), db.NewRow("project_address")};
    const std::string projectId = NewGUID();

    // Three characters are kept free for the digits that make the number unique.
    const int width = rows.project.DefinedSize("project_number");
    const std::string number = Replace(Left(job.Text("Name"), static_cast<std::size_t>(width - 3)), "'", "");

    rows.project.Set({{"project_id", projectId},
                      {"project_number", GetUniqueFieldValue(db, "project", "project_number", width, number)},
                      {"contact_id", clientId},
                      {"QBLinkID", job.Text("ListID")},
                      {"qz_client_id", 1},
                      {"flag_billable", 1},
                      {"flag_slip_approval", 0},
                      {"department", "Department"},
                      {"project_type_id", kDefaultKey},
                      {"created_by_id", g_strSyncUserID},
                      {"modified_by_id", g_strSyncUserID},
                      {"principle_id", g_strSyncUserID},
                      {"project_leader_id", g_strSyncUserID}});
    rows.contact.Set({{"project_contact_id", NewGUID()},
                      {"project_id", projectId},
                      {"contact_id", clientId},
                      {"is_default", 1},
                      {"sort_order", 1},
                      {"qz_client_id", 1}});
    rows.address.Set({{"project_address_id", NewGUID()}, {"project_id", projectId}});
    return rows;
}

ProjectRows StoredProjectRows(Connection& db, Recordset project) {
    const Value projectId = project["project_id"];
    return {std::move(project), db.Edit(Sql{"SELECT * FROM project_contact WHERE project_id = ?", projectId}),
            db.Edit(Sql{"SELECT * FROM project_address WHERE project_id = ?", projectId})};
}

void FillAddress(Recordset& row, const Element& job, bool isNew) {
    // Every send fills a job's bill address from its client's, so that only a job new to the host, which no send has
    // touched, may take the project's street from there. A project without an address of its own keeps none.
    const bool shipped = job.Has("ShipAddress");
    if (!shipped && !isNew) return;

    // The first line of a bill address is the addressee.
    const Element address = job[shipped ? "ShipAddress" : "BillAddress"];
    row.SetCutIfPresent("project_address1", address.Get(shipped ? "Addr1" : "Addr2"));
    row.SetCutIfPresent("project_address2", address.Get(shipped ? "Addr2" : "Addr3"));
    row.SetCutIfPresent("project_city", address.Get("City"));
    row.SetCutIfPresent("project_state", address.Get(StateElement(g_strQBCountry)));
    row.SetCutIfPresent("project_zip", address.Get("PostalCode"));
}

/// The job's name, unless it is what a send made of the project's.
std::string ProjectNameOf(const Recordset& project, const Element& job) {
    return JobNameSent(project.Text("project_name")).ToKeep(project["project_name"], job.Get("Name")).Text();
}

void FillProject(ProjectRows& rows, const Element& job, const std::string& clientName, bool isNew) {
    const std::string_view category = IsProposal(job) ? "RFP" : "Billable";
    const std::string name = ProjectNameOf(rows.project, job);
    rows.project.Set({{"project_name", Cut{name}},
                      {"clc_project_name_full", Cut{name}},
                      {"clc_contact_name", Cut{clientName}},
                      {"flag_rfp", IsProposal(job) ? 2 : 0},
                      {"project_type_display", category},
                      {"clc_category", category},
                      {"status", IsActive(job) ? "Active" : "Inactive"},
                      {"create_date", job.Get("JobStartDate").Or(job.Get("TimeCreated")).Date().Date()},
                      {"modify_date", TodayUTC()}});
    rows.contact.Set("is_active", IsActive(job) ? 1 : 0);
    FillAddress(rows.address, job, isNew);
}

void WriteProject(Connection& db, Recordset stored, const Element& job, const std::string& clientId) {
    const bool isNew = stored.Eof();
    ProjectRows rows = isNew ? NewProjectRows(db, job, clientId) : StoredProjectRows(db, std::move(stored));
    FillProject(rows, job, db.Scalar(Sql{"SELECT contact_name FROM contact WHERE contact_id = ?;", clientId}).Text(),
                isNew);

    Transaction transaction(db);
    rows.project.Update();
    if (isNew) AddBillingOptions(db, rows.project.Text("project_id"));
    rows.contact.Update();
    rows.address.Update();
    transaction.Commit();
}

/// Where a sub-job belongs: the project and, below the first level of phases, the parent phase.
std::optional<ProjectPhase> PlaceBelow(Connection& db, const Element& parent) {
    const Recordset row = db.Open(
        LevelOf(parent) > 1
            ? Sql{"SELECT Project_ID, Project_Phase_id FROM Project_Phase WHERE QBLInkID = ?;", parent.Text("ListID")}
            : Sql{"SELECT Project_ID, NULL AS Project_Phase_id FROM Project WHERE QBLInkID = ?;",
                  parent.Text("ListID")});
    if (row.Eof() || row.IsNull("Project_ID")) return std::nullopt;
    return ProjectPhase{row.Text("Project_ID"), row.Text("Project_Phase_id")};
}

void WritePhase(Connection& db, Recordset phase, const Element& job, const ProjectPhase& parent) {
    // What only the host knows gets its first values here, and is never touched again.
    if (phase.Eof()) {
        phase.AddNew();
        phase.Set({{"project_phase_id", NewGUID()},
                   {"flag_hourly_cap", 0},
                   {"flag_hourly_fee", 0},
                   {"flag_show_on_invoice", 1},
                   {"flag_tasks_loaded", 0},
                   {"budget_hours", 0},
                   {"clc_node_type", 3}});
    }
    phase.Set({{"phase_name", Cut{job.Text("Name")}},
               {"project_id", parent.projectId},
               {"qz_client_id", 1},
               {"QBLinkID", job.Text("ListID")},
               {"flag_active", IsActive(job) ? 1 : 0}});

    Transaction transaction(db);
    if (!parent.phaseId.empty()) {
        phase.Set("parent_id", parent.phaseId);
        db.Execute(Sql{"UPDATE Project_phase SET node_has_children = 1 WHERE project_phase_id = ?;", parent.phaseId});
    }
    phase.Update();
    transaction.Commit();
}

class JobImporter {
public:
    explicit JobImporter(const FetchJob& fetch) : m_db(fetch.db), m_onDemand(fetch.filters.onDemand) {}

    [[nodiscard]] bool ClientsAreMissing() const { return m_clientsAreMissing; }

    void Import(const Element& job, const RunOptions& options) {
        // The client of a sub-job is found through its parent, so that comes first.
        std::optional<ProjectPhase> parent;
        if (LevelOf(job) > 1) {
            parent = GetParentProjectIDFromQB(job);
            if (!parent) return;
        }
        const std::optional<std::string> clientId = QBCustomerExistsInKX(m_db, job);
        if (!clientId) {
            m_clientsAreMissing = true;
            return;
        }

        Recordset project = m_db.Edit(Sql{"SELECT * FROM Project WHERE QBLinkID = ?", job.Text("ListID")});
        if (project.Eof() && !parent && IsLinkedPhase(job)) return;
        if (project.Eof() && parent) {
            // The run's options are for projects alone.
            Recordset phase = m_db.Edit(Sql{"SELECT * FROM project_phase WHERE QBLinkID = ?", job.Text("ListID")});
            if (phase.Eof() || !m_onDemand) WritePhase(m_db, std::move(phase), job, *parent);
        } else if (project.Eof() || !options.KeepsRow(project, {"modify_date", "create_date"}, job)) {
            WriteProject(m_db, std::move(project), job, *clientId);
        }
    }

private:
    /// A phase whose project or parent phase was not in QuickBooks when it was sent went directly under the client,
    /// and stays there; it is still that phase, not a project of its own.
    bool IsLinkedPhase(const Element& job) {
        return m_db.Exists(Sql{"SELECT project_phase_id FROM project_phase WHERE QBLinkID = ?", job.Text("ListID")});
    }

    /// Imports the parent first when the host lacks it, and so a whole chain from the top down.
    ///
    /// A parent query that goes unanswered raises, so that the sub-job's import fails where it is seen, and the next
    /// fetch brings it; only a parent that QuickBooks does not have leaves it out quietly.
    std::optional<ProjectPhase> GetParentProjectIDFromQB(const Element& job) {
        MessageSet set = fnCreateMsgSetRequest();
        AppendParentQuery(set, job);
        const Response response = DoRequest(set);
        if (response.statusCode == status::kNoMatch || response.statusCode == status::kUnknownId) return std::nullopt;
        if (!response.IsOk()) throw Error(response.statusCode, response.statusMessage);

        const Element parent = response.Record();
        if (IdOf(parent).empty() || LevelOf(parent) != LevelOf(job) - 1) return std::nullopt;

        if (std::optional<ProjectPhase> place = PlaceBelow(m_db, parent)) return place;
        Import(parent, {.blnOptNever = true});
        return PlaceBelow(m_db, parent);
    }

    Connection& m_db;
    bool m_onDemand;
    bool m_clientsAreMissing = false;
};

}  // namespace

SyncStatus MoveProjectsToPL(const FetchJob& job, const Records& jobs) {
    JobImporter importer(job);
    const SyncStatus status = RunImport(job, JobImportLoop("MoveProjectsToPL"), jobs, [&](const Element& record) {
        if (!IsCustomer(record)) importer.Import(record, job.options);
    });
    if (importer.ClientsAreMissing()) {
        Inform(fmt::format("There was a problem in transfering Project(s). Please make sure\r\n"
                           "the associated data does exist in  {0}. Specifically, make\r\n"
                           "sure all the associated Clients and Employees are tranfered to  {0}.\r\n",
                           g_varProductName),
               "Error");
    }
    return status;
}

}  // namespace plqb
