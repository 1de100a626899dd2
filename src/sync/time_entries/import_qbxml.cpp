#include <fmt/core.h>

#include "platform/text.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "sync/common/filters.h"
#include "sync/common/phases.h"
#include "sync/time_entries/reading.h"
#include "sync/time_entries/time_entries.h"
#include "ui/messages.h"

namespace plqb::time_entries {
namespace {

/// What the entry's references are in the older tables. One that the entry does not have stays empty.
struct Booking {
    std::string employeeId;
    std::string projectId;
    std::string projectName;
    std::string activityId;
};

/// Nothing when the entry names an employee, a job or an item that the host lacks. A project is known by its id: the
/// fetch of jobs leaves the name of a job that QuickBooks names by the project's id empty, and its time is still due.
std::optional<Booking> FindBooking(Connection& db, const Element& entry) {
    const auto find = [&](std::string& value, SqlLiteral<1> query, std::string_view reference, bool isKey = true) {
        if (!entry.Has(reference)) return true;
        value = ScalarByLink(db, Sql{query, entry[reference].Text("ListID")}).Text();
        return !isKey || !value.empty();
    };
    Booking booking;
    const bool isKnown =
        find(booking.employeeId, "SELECT EmployeeID FROM Employee WHERE QBLINKID = ?", "EntityRef") &&
        find(booking.projectId, "SELECT ProjectID FROM Project WHERE QBLINKID = ?", "CustomerRef") &&
        find(booking.projectName, "SELECT ProjectName FROM Project WHERE QBLINKID = ?", "CustomerRef", false) &&
        find(booking.activityId, "SELECT ActivityID FROM Activity WHERE QBLINKID = ?", "ItemServiceRef");
    return isKnown ? std::optional(booking) : std::nullopt;
}

void AddRow(Connection& db, const Element& entry, const Booking& booking) {
    const Sql ofEmployee{" FROM Employee WHERE QBLINKID = ?", NullIfEmpty(entry.Text("EntityRef/ListID"))};
    const Sql ofActivity{" FROM Activity WHERE ActivityID = ?", NullIfEmpty(booking.activityId)};
    const std::string billable = entry.Text("IsBillable");
    const double hours = HoursOf(entry);

    Recordset row = db.NewRow("TimeEntry");
    row.Set({{"TEID", NewGUID()},
             {"QBLinkID", IdOf(entry)},
             {"TEDate", entry.Get("TxnDate").Date()},
             {"ProjectID", booking.projectId},
             {"ProjectName", booking.projectName},
             {"EmployeeID", booking.employeeId},
             {"ActivityID", booking.activityId},
             {"TEHours", hours},
             {"aHours", hours},
             {"TEDescription", DescriptionOf(entry)},
             {"TEBill", billable.empty() || EqualsNoCase(billable, "true")},
             {"TEBillStatus", EqualsNoCase(entry.Text("IsBilled"), "true") ? "B" : "N"},
             {"TEBillRate", RateOf(db, "SELECT EmpBillRate" + ofEmployee, "SELECT AC_BillRate" + ofActivity)},
             {"TECostRate", RateOf(db, "SELECT EmpCostRate" + ofEmployee, "SELECT AC_CostRate" + ofActivity)},
             {"TEPosted", true},
             {"TETax1", 0},
             {"TETax2", 0},
             {"TETax3", 0},
             {"LastUpdated", NowUTC()}});
    if (entry.Has("Notes")) row.Set({{"TEMemo", entry.Text("Notes")}, {"TEMemoExists", true}});
    row.Update();
}

/// The row takes its rates and its project's name from the host's rows of what the entry names, and is never looked at
/// again: while the import of one of them has failed, that row may be stale, and the entry waits for a fetch that
/// brings it.
void WaitForReferences(const Element& entry) {
    for (const auto& [reference, kind] :
         {std::pair{"EntityRef", "employee"}, {"CustomerRef", "customer or job"}, {"ItemServiceRef", "service item"}}) {
        if (!ImportFailed(entry.Text(std::string(reference) + "/ListID"))) continue;
        throw ImportWaits{fmt::format(
            "Skipping the time entry of {} on {}, which waits for a later fetch, because its {} {} could not be "
            "transferred.",
            entry.Text("EntityRef/FullName"), entry.Text("TxnDate"), kind,
            entry.Text(std::string(reference) + "/FullName"))};
    }
}

void ImportEntry(Connection& db, const Element& entry) {
    if (db.Exists(Sql{"SELECT QBLinkID FROM TimeEntry WHERE QBLinkID = ?", IdOf(entry)})) return;
    const std::optional<Booking> booking = FindBooking(db, entry);
    if (!booking) return;
    WaitForReferences(entry);

    const Element customer = entry["CustomerRef"];
    if (customer && DepthOf(customer) == 0) ImportQBCustomerOrJob(db, customer.Text("ListID"), PullKind::Both);
    if (!entry.Text("TxnDate").empty()) AddRow(db, entry, *booking);
}

MessageSet QueryOf(const QueryFilters& filters) {
    MessageSet document = MessageSet::ForProcessor();
    ApplyTransactionFilters(document.Append("TimeTrackingQueryRq"), filters, {.includeLineItems = false});
    return document;
}

void ShowBareAndInFull(const Error& error, std::string_view procedure) {
    MsgBox(error.Description());
    gp_ShowError(error, procedure);
}

}  // namespace
}  // namespace plqb::time_entries

namespace plqb {

SyncStatus MoveTimeEntriesToPL_QBXML(const FetchJob& job) {
    using namespace time_entries;
    ImportLoop loop = LoopOfImport({"MoveTimeEntriesToPL_QBXML", ShowBareAndInFull});
    loop.asksBeforeFirst = true;
    loop.cancelsBeforeFirst = true;
    return RunImport_QBXML(
        job, loop, [&] { return QueryOf(job.filters); }, [&](const Element& entry) { ImportEntry(job.db, entry); });
}

}  // namespace plqb
