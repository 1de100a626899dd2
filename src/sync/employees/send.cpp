#include <fmt/core.h>

#include "platform/text.h"
#include "services/dates.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/employees/employees.h"
#include "sync/employees/fields.h"
#include "sync/employees/identity_numbers.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr int kNoAccessToPersonalData = 3261;
constexpr DateColumns kStaffDates{"LastUpdated", "EmpDateHired"};
constexpr ErrorReport kFillFailure{"AssignEmployeeFldValues"};

SyncStatus SendStaff(const SendJob& job, Staff staff, SqlName keyColumn, std::string_view itemColumn,
                     void (*sendRow)(SendRun&, const Recordset&, Staff)) {
    const std::string progress = "Sending " + NameOf(staff, "s to QuickBooks...");
    return RunSend(job,
                   {.report = {"MoveEmployeesToQB"},
                    .logLead = "Error transfering data to QB. Employee ID = ",
                    .progress = progress,
                    .keyColumn = keyColumn,
                    .item = [itemColumn](const Recordset& row) { return row.Text(itemColumn); }},
                   [&](SendRun& run, const Recordset& row) { sendRow(run, row, staff); });
}

/// Where the send query reads it.
void StoreLink(Connection& db, const Recordset& row, Staff staff, const std::string& listId) {
    db.Execute(staff == Staff::Vendor
                   ? Sql{"UPDATE [contact] SET QB_ID = ? WHERE contact_id = ?;", listId, row["ContactID"]}
                   : Sql{"UPDATE [user_table] SET QBLinkID = ? WHERE contact_ID = ?;", listId, row["ContactID"]});
    g_strNewQBLinkID = listId;
}

/// The person is in QuickBooks and linked already. Without the record, a number in front of their name is taken for
/// the add's, as for a person whom an earlier version added: nothing is lost, so the send goes on.
void RecordNameAttemptOfAdd(Connection& db, std::string_view key, int attempt, std::string_view names = {}) {
    try {
        RecordNameAttempt(db, key, attempt, names);
    } catch (const Error&) {
    }
}

/// An add that numbered the person's name writes down the host's names, which keep QuickBooks' from then on.
void RecordAdd(Connection& db, std::string_view key, int attempt, const Recordset& row) {
    RecordNameAttemptOfAdd(db, key, attempt, attempt > 0 ? NamesOfRow(row) : "");
}

/// Once a modify has given QuickBooks the names that the host's user typed, those that the add numbered are nobody's:
/// typed again, they go as any other name. The add's number stays written down for what QuickBooks may still hold of
/// it.
void ForgetAddedNames(Connection& db, std::string_view key, const std::optional<NameAttempt>& add,
                      const StaffRequest& request, const Response& response) {
    if (response.IsOk() && add && !add->names.empty() && !request.keepsQuickBooksNames)
        RecordNameAttemptOfAdd(db, key, add->attempt);
}

void JudgeModify(SendRun& run, const Response& response) {
    if (response.IsOk()) return;
    run.Note(SyncStatus::DoneWithRefusals);
    if (response.statusCode != kNoAccessToPersonalData) {
        ShowQBError(response);
        run.AskToTransferRest();
        return;
    }
    Inform(fmt::format("Please open the company file in QuickBooks and using the \"Integrated Applications\"\r\n"
                       "option [Company|Modify Service Access...]\r\n"
                       "Allow this application to automatically logon and access Social Security Numbers\r\n\r\n"
                       "If you are unable to resolve this problem, please contact your software vendor. \r\n\r\n"
                       "QuickBooks has reported the following error: -\r\n{}\r\nError Code: {}\r\nSeverity: {}",
                       response.statusMessage, response.statusCode, response.statusSeverity),
           "Error");
    run.Abort();
}

// The SDK way.

bool RejectsState(const Response& response) {
    const std::string message = ToUpper(response.statusMessage);
    return response.statusCode == status::kInvalidValue &&
           (message.find("PROVINCE") != std::string::npos || message.find("STATE") != std::string::npos);
}

/// Later Canadian editions take American message sets, and then have no placeholder for the state.
bool IsCanadianInAmericanDress() {
    return g_strQBCountry != "CA" && g_strQBCountry2008 == "CA";
}

void CorrectState(RequestElement address, bool isAdd) {
    if (!IsCanadianInAmericanDress()) {
        address[g_strQBCountry == "CA" ? "Province" : "State"].Set(kNoState);
    } else if (isAdd) {
        address["State"].Set("");
    } else {
        address["State"].Unset();
    }
}

/// QuickBooks quotes the values that it refuses.
void MaskIdentityNumbers(std::string& message, RequestElement employee) {
    for (const std::string_view field : {"SSN", "SIN", "NiNumber"}) {
        const std::string number = employee[field].Text();
        if (!number.empty()) message = Replace(message, number, MaskIdentityNumber(number));
    }
}

/// Fills the request that was appended last and sends the set; once more, corrected, when the state is rejected.
/// Nothing when the request could not be filled.
std::optional<Response> FillAndSend(SendRun& run, const MessageSet& set, RequestElement person, const Recordset& row,
                                    const StaffRequest& request) {
    try {
        AssignEmployeeFldValues(person, row, request, run.db);
    } catch (const Error& error) {
        kFillFailure(error);
        run.Note(SyncStatus::Failed);
        return std::nullopt;
    }
    Response response = DoRequest(set);
    if (RejectsState(response)) {
        CorrectState(person[NameOf(request.staff, "Address")], request.isAdd);
        response = DoRequest(set);
    }
    if (request.isAdd && request.staff == Staff::Employee) MaskIdentityNumbers(response.statusMessage, person);
    return response;
}

void Add(SendRun& run, const Recordset& row, Staff staff) {
    MessageSet set = fnCreateMsgSetRequest();
    std::optional<Response> response;
    int taken = 0;
    RetryWhileNameInUse([&](int attempt) {
        taken = attempt;
        response = FillAndSend(run, set, AppendAdd(set, NameOf(staff)), row, {staff, true, attempt});
        return response.value_or(Response{});
    });
    if (!response) return;
    if (!response->IsOk()) {
        run.AskToContinue(QBErrorText(*response));
        return;
    }

    const std::string listId = NewIdOf(*response);
    WriteLink(row.Text("ContactID"), listId, [&] { StoreLink(run.db, row, staff, listId); });
    RecordAdd(run.db, row.Text("ContactID"), taken, row);
    if (row.IsNull("LastUpdated")) {
        run.db.Execute(
            Sql{"UPDATE contact SET modify_date = ? WHERE contact_ID = ?;", NowUTC().Date(), row["ContactID"]});
    }
}

/// Two refusals of a modify are not worth a box.
std::optional<std::string> QuietRefusalText(const Response& response, const Recordset& row, Staff staff) {
    if (response.statusCode == status::kCannotModify && staff == Staff::Vendor) {
        return fmt::format(
            "The QB Record of the vendor, ''{}...'' Could not be modified.There may be unsent online banking payments "
            "for this vendor. The information of this vendor can't be modified while you have unsent transactions",
            row.Text("ContactID"));
    }
    if (RejectsState(response) && IsCanadianInAmericanDress()) {
        return fmt::format(
            "The QB Record of the employee or vendor, ''{}...'' Could not be modified. The State or Province field "
            "value is incorrect or blank.",
            row.Text("ContactID"));
    }
    return std::nullopt;
}

void Modify(SendRun& run, const Recordset& row, Staff staff, const Element& record) {
    MessageSet set = fnCreateMsgSetRequest();
    const std::string key = row.Text("ContactID");
    const std::optional<NameAttempt> add = RecordedAdd(run.db, key);
    const StaffRequest request = ModifyRequest(staff, record, row, add);
    const std::optional<Response> response = FillAndSend(run, set, AppendMod(set, NameOf(staff), record), row, request);
    if (!response) return;
    ForgetAddedNames(run.db, key, add, request, *response);

    if (const std::optional<std::string> refusal = QuietRefusalText(*response, row, staff)) {
        WriteLog(*refusal);
        run.Note(SyncStatus::DoneWithRefusals);
    } else {
        JudgeModify(run, *response);
    }
}

void SendThroughSdk(SendRun& run, const Recordset& row, Staff staff) {
    const SendPlan plan =
        PlanSend(run, staff == Staff::Vendor ? kVendorSource : kEmployeeSource, row, "QBLinkID", kStaffDates);
    if (plan.action == SendPlan::Add) Add(run, row, staff);
    if (plan.action == SendPlan::Modify) Modify(run, row, staff, plan.record);
}

// The qbXML way.

/// Only an employee's row has an EmployeeID.
SqlName KeyColumn_QBXML(Staff staff) {
    return staff == Staff::Vendor ? SqlName("ContactID") : SqlName("EmployeeID");
}

/// Whether the request could be filled. When it could not, nothing of the row is sent, and the run ends.
bool Fill_QBXML(SendRun& run, RequestElement person, const Recordset& row, const StaffRequest& request) {
    try {
        AssignEmployeeFldValues_QBXML(person, row, request);
        return true;
    } catch (const Error& error) {
        kFillFailure(error);
        run.Abort();
        return false;
    }
}

void Add_QBXML(SendRun& run, const Recordset& row, Staff staff) {
    int taken = 0;
    const Response response = RetryWhileNameInUse([&](int attempt) {
        taken = attempt;
        MessageSet document = MessageSet::ForProcessor(kStaffVersion);
        const RequestElement person = AppendAdd_QBXML(document, NameOf(staff));
        if (!Fill_QBXML(run, person, row, {staff, true, attempt})) return Response{.statusCode = status::kNoAnswer};
        return run.Send_QBXML(document);
    });
    if (run.HasEnded()) return;
    if (!response.IsOk()) {
        run.AskToContinue(QBErrorText(response));
        return;
    }

    const std::string key = row.Text(KeyColumn_QBXML(staff).Text());
    const std::string listId = NewIdOf(response);
    WriteLink(key, listId, [&] {
        StoreLink(run.db, row, staff, listId);
        run.db.Execute(Sql{"UPDATE Employee SET QBLinkID = ? WHERE EmployeeID = ?;", listId, key});
    });
    RecordAdd(run.db, key, taken, row);
    if (row.IsNull("LastUpdated")) {
        run.db.Execute(Sql{"UPDATE Employee SET LastUpdated = ? WHERE EmployeeID = ?;", NowUTC().Date(), key});
    }
}

void SendThroughQbxml(SendRun& run, const Recordset& row, Staff staff) {
    const SendPlan plan = PlanSend_QBXML(run, NameOf(staff, "QueryRq"), row, "QBLinkID", kStaffDates);
    if (plan.action == SendPlan::Add) Add_QBXML(run, row, staff);
    if (plan.action == SendPlan::Modify) {
        MessageSet document = MessageSet::ForProcessor(kStaffVersion);
        const RequestElement person = AppendMod(document, NameOf(staff), plan.record);
        const std::string key = row.Text(KeyColumn_QBXML(staff).Text());
        const std::optional<NameAttempt> add = RecordedAdd(run.db, key);
        const StaffRequest request = ModifyRequest(staff, plan.record, row, add);
        if (!Fill_QBXML(run, person, row, request)) return;
        const Response response = run.Send_QBXML(document);
        ForgetAddedNames(run.db, key, add, request, response);
        JudgeModify(run, response);
    }
}

}  // namespace

SyncStatus MoveEmployeesToQB(const SendJob& job, Staff staff) {
    return SendStaff(job, staff, "ContactID", "EmpName", SendThroughSdk);
}

SyncStatus MoveEmployeesToQB_QBXML(const SendJob& job, Staff staff) {
    return SendStaff(job, staff, KeyColumn_QBXML(staff), KeyColumn_QBXML(staff).Text(), SendThroughQbxml);
}

}  // namespace plqb
