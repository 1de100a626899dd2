/*
 * Turns a refusal by QuickBooks into a message for the user and decides whether the run may go on.
 * ExplainRefusal picks the case by status code. The Show functions put up a finished box, after
 * which the run is aborted, while the Text functions only build a text that is then asked as a
 * question. The `quote` flag passes through most of them and decides whether QuickBooks' own
 * message, code and severity are added. No state is kept between slips.
 */
#include "sync/time_entries/refusals.h"

#include <fmt/core.h>

#include <algorithm>

#include "services/errors.h"
#include "ui/messages.h"

namespace plqb::time_entries {
namespace {

constexpr int kListElementNotFound = 3240;
constexpr int kFeatureNotEnabled = 3250;
// ShowPaychecksBox spells this number out in its text, so the two must change together.
constexpr int kPaycheckUseUnknown = 3310;

constexpr std::string_view kReported = "QuickBooks has reported the following error";

// Starts and ends without a line break, so each caller adds the breaks it needs around it.
std::string Quoted(const Response& response) {
    return fmt::format("{}\r\nError Code: {}\r\nSeverity: {}", response.statusMessage, response.statusCode,
                       response.statusSeverity);
}

void ShowPayrollItemsBox(const Response& response, bool quote) {
    std::string text =
        "Please add the four items, \"Regular Pay\", \"Vacation Hourly\", \"Sick Hourly\", and \"Overtime Pay\" to\r\n"
        "the Payroll Item List of QuickBooks manually.\r\n"
        "[Run QuickBooks and choose Employee|Payroll Item List from the main menu...]\r\n\r\n";
    if (quote) {
        text += fmt::format(
            "{}:{}\r\n(Error Code: {}\r\nSeverity: {})\r\nIf the problem persists, please contact your software "
            "vendor.",
            kReported, response.statusMessage, response.statusCode, response.statusSeverity);
    }
    MsgBox(text);
}

// The advice is shown either way. With `quote` it goes out under the title "Error" with
// QuickBooks' words below it, and without it alone.
void ShowPermissionBox(const Response& response, bool quote) {
    constexpr std::string_view kAdvice =
        "Please transfer the employees again after giving this application the \r\n"
        "permission to access Sensitve data in the \"Integrated Applications\" \r\n"
        "settings of QuickBooks. If you are unable to resolve this problem, \r\n"
        "please contact your software vendor\r\n\r\n";
    if (quote) return Inform(fmt::format("{}{} :\r\n{}", kAdvice, kReported, Quoted(response)), "Error");
    MsgBox(kAdvice);
}

// Needs no response, because the caller comes here for one status code only. The employee is named
// by the host's EmployeeID, not by a ListID.
void ShowPaychecksBox(const Recordset& slip) {
    Inform(
        "Error: 3310\r\nFailed to save the Time Tracking transaction.\r\n\r\n"
        "The employee whose time entry was being transferred has the\r\n"
        "checkbox \u201CUse time data to create paychecks\u201D set to an Unknown state.\r\n"
        "Please correct that in QuickBooks and then resend time entries\r\n\r\nEmployee ID = " +
            slip.Text("EmployeeID"),
        "Error");
}

// Lists the host's own keys from the slip, not the ListIDs that were sent, so that the user can
// find the records on the host's side.
std::string MissingTransferText(const Recordset& slip, const Response& response, bool quote) {
    std::string text = fmt::format(
        "An employee or Job has not been transferred to QuickBooks \r\n\r\n"
        "EmployeeID = {}\r\nProjectID = {}\r\nActivityID = {}\r\n\r\n{}: -\r\n",
        slip.Text("EmployeeID"), slip.Text("ProjectID"), slip.Text("ActivityID"), kReported);
    if (quote)
        text += Quoted(response) + "\r\n\r\nPlease transfer this table first or contact your software vendor.\r\n\r\n";
    return text;
}

std::string OtherStatusText(const Response& response, bool quote) {
    if (!quote) return fmt::format("{}:", kReported);
    return fmt::format(
        "{}:\r\n\r\nError Code: {}\r\nSeverity: {}\r\nStatus: {}\r\nPlease contact your software vendor.\r\n\r\n",
        kReported, response.statusCode, response.statusSeverity, response.statusMessage);
}

/// QuickBooks quotes the reference that leads nowhere. One to the slip's employee, job, item or class, which the host
/// holds links to and QuickBooks may have deleted since, is no missing payroll item.
bool RefersToLinkedRecord(const Response& response, const TimeEntry& entry) {
    const EntryLinks& links = entry.links;
    // Empty ids are skipped because a search for an empty text succeeds in any message. A slip
    // without a class would otherwise count every invalid reference as one of its own, and the
    // payroll items box would never be reached.
    return std::ranges::any_of(
        std::initializer_list<std::string_view>{links.employee, links.job, links.serviceItem, entry.classId},
        [&](std::string_view id) { return !id.empty() && response.statusMessage.find(id) != std::string::npos; });
}

}  // namespace

void ExplainRefusal(SendRun& run, const Recordset& slip, const TimeEntry& entry, const Response& response, bool quote) {
    // Adds the question straight after the text, so a text that should stand apart from it has to
    // end in its own line breaks.
    const auto ask = [&](const std::string& text) {
        run.Ask(text + "Do you want to continue?", box::kQuestion, "Error");
    };
    // Has to come before the switch, which takes the same status code for a missing payroll item
    // and ends the run. A deleted job, for example, concerns only the slips that name it, so here
    // the user is asked instead.
    if (response.statusCode == status::kInvalidReference && RefersToLinkedRecord(response, entry)) {
        return ask(QBErrorText(response) + "\r\n\r\n");
    }
    switch (response.statusCode) {
        case status::kInvalidReference: ShowPayrollItemsBox(response, quote); break;
        case status::kCannotSave: ShowPermissionBox(response, quote); break;
        case kPaycheckUseUnknown: ShowPaychecksBox(slip); break;
        case kFeatureNotEnabled:
            MsgBox("You have not Enabled the Time Tracking Feature in QuickBooks. Please Enable it in QuickBooks.");
            break;
        case kListElementNotFound: return ask(MissingTransferText(slip, response, quote));
        default: return ask(OtherStatusText(response, quote));
    }
    // Reached only by the cases that leave the switch with `break`. Those that return through
    // `ask` skip it, so a new case must choose between the two.
    run.Abort();
}

void ShowProblemBox() {
    Inform(
        "There was a problem in transfering some of the time records. Please\r\n"
        "make sure the associated data does exist in QuickBooks. Specifically, make\r\n"
        "sure all the associated Employees, Projects and Activities are tranfered\r\n"
        "to QuickBooks.\r\n",
        "Message");
}

}  // namespace plqb::time_entries
