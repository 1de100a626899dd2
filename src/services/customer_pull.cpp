/*
 * Tells customers from jobs by `Sublevel`, finds the contact behind a job, and fetches single
 * records on demand. The fetch goes through a function pointer that must be set first;
 * `ImportQBCustomerOrJob` reaches it by way of `PullRecord`, whose statuses it drops.
 */
#include "services/customer_pull.h"

#include "services/connection.h"
#include "services/errors.h"
#include "ui/messages.h"

namespace plqb {
namespace {

RecordFetcher g_fetchRecord = nullptr;

// Tries the parent as a contact first, then as a row that has a contact. A job at level 2 has a
// parent at level 1, looked up in `Project`; at level 3 the parent is looked up as a phase and
// joined to its project. An error in the first query leaves this function, while one in the second
// counts as no owner.
std::optional<std::string> OwnerOf(Connection& db, const Element& job) {
    const std::string parent = job.Text("ParentRef/ListID");
    if (parent.empty()) return std::nullopt;

    std::string contact = db.Scalar(Sql{"SELECT contact_id from contact WHERE QBLinkID = ?;", parent}).Text();
    if (contact.empty()) {
        contact = gf_GetSQLValue(db, job.Get("Sublevel").Int() == 2
                                         ? Sql{"SELECT contact_id FROM Project WHERE QBLinkID = ?;", parent}
                                         : Sql{"SELECT contact_id FROM Project INNER JOIN Project_Phase ON "
                                               "Project.project_id = Project_Phase.project_id "
                                               "WHERE Project_Phase.QBLinkID = ?;",
                                               parent});
    }
    return contact.empty() ? std::nullopt : std::optional(std::move(contact));
}

}  // namespace

bool IsCustomer(const Element& record) {
    return OrReport({"IsCustomer"}, false, [&] { return record.Get("Sublevel").Int() == 0; });
}

bool IsCustomer_QBXML(const Element& record) {
    // The presence test comes first, so that a missing level does not reach the box in
    // `IsCustomer`.
    return record.Has("Sublevel") && IsCustomer(record);
}

std::string GetClientName(const Recordset& row) {
    if (row.IsNull("ClientName")) throw Error(errors::kInvalidUseOfNull, "Invalid use of Null");
    return row.Text("ClientName");
}

std::optional<std::string> QBCustomerExistsInKX(Connection& db, const Element& job) {
    if (IsCustomer(job)) {
        MsgBox("\"QBCustomerExistsInKX\" called in the wrong context!");
        return std::nullopt;
    }
    return OrReport({"QBCustomerExistsInKX"}, std::optional<std::string>(), [&] { return OwnerOf(db, job); });
}

void ImportQBCustomerOrJob(Connection& db, std::string_view listId, PullKind kind) {
    // `Both` passes the two tests, clients first; a stop there throws, and the project fetch is
    // not started.
    if (kind != PullKind::Project) PullRecord(db, enClients, listId);
    if (kind != PullKind::Client) PullRecord(db, enProjects, listId);
}

SyncStatus PullRecord(Connection& db, enTables table, std::string_view listId) {
    if (listId.empty()) return SyncStatus::UnknownId;  // a fetch would take it for "all"
    if (g_fetchRecord == nullptr) RaiseObjectNotSet();

    const SyncStatus status = g_fetchRecord(db, table, listId);
    if (status == SyncStatus::Stopped) throw RunStopped{};
    return status;
}

void SetRecordFetcher(RecordFetcher fetcher) {
    g_fetchRecord = fetcher;
}

}  // namespace plqb
