/*
 * Builds what is sent to QuickBooks for one time slip. DescribeEntry first turns a database row
 * into a TimeEntry that does not depend on the way of sending, and one of the two QBAssign
 * functions then writes it into a request. FillOnBothWays holds the fields that both write alike,
 * while date, duration and the billable flag differ in form. The settings are read once by the
 * caller and passed in for each slip.
 */
#include "sync/time_entries/request.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/time_entries/wage_items.h"

namespace plqb::time_entries {
namespace {

// Longer slips are cut to this, not refused: 30.5 hours go out as 24, which is 86400 seconds.
constexpr double kMostHours = 24;

/// Rounded before it is split, or 1.2 hours would fall a second short of 1:12.
std::chrono::seconds DurationOf(double hours) {
    return std::chrono::seconds(std::llround(std::min(hours, kMostHours) * 3600));
}

/// A slip without a date of its own is dated by the day on which the host made it.
Value DateOf(const Recordset& slip) {
    // TESlipDate is only tested for Null, and the day itself comes from TEDate. A Null TEDate
    // stays Null, and the request then carries no TxnDate.
    const Value date = slip["TEDate"];
    return slip.IsNull("TESlipDate") && !date.IsNull() ? Value(LocalDateOfStamp(date.Date())) : date;
}

// The description is the fallback when the option is off or the memo is Null. Only the memo is
// stripped of RTF.
Value NotesOf(const Recordset& slip, const RequestSettings& settings) {
    if (settings.mapsMemoToNotes && !slip.IsNull("TEMemo")) return StripRTF(slip.Text("TEMemo"));
    return slip["TEDescription"];
}

void FillOnBothWays(RequestElement add, const TimeEntry& entry) {
    add["EntityRef/ListID"].Set(entry.links.employee);
    add["CustomerRef/ListID"].Set(entry.links.job);
    add["ItemServiceRef/ListID"].Set(entry.links.serviceItem);
    // From major version 3 on the slip's rate is not sent, even when it has one.
    if (g_intSDKMajor < 3 && !entry.rate.IsNull()) add["Rate"].Set(entry.rate);
    if (!entry.classId.empty()) add["ClassRef/ListID"].Set(entry.classId);
    add["PayrollItemWageRef/FullName"].Set(entry.wageItem);

    // The host's line breaks, which are vertical tabs, go out as blanks like all that XML forbids.
    if (!entry.notes.IsNull()) add["Notes"].Set(entry.notes);
}

}  // namespace

RequestSettings RequestSettings::Read() {
    // The default passed to ReadSetting does not cover a stored value that is blank, hence the
    // second check below.
    const std::string wageItem = ReadSetting("GENERAL", "DefaultPayrollItem", kRegularPay);
    return {.hoursColumn = IsOptionOn("QBSEND", "_Time Entries_chkAhrs") ? "aHours" : "TEHours",
            .mapsMemoToNotes = IsOptionOn("QBSEND", "_Time Entries_MapTENotes"),
            .defaultWageItem = IsBlank(wageItem) ? std::string(kRegularPay) : wageItem};
}

std::optional<TimeEntry> DescribeEntry(Connection& db, const Recordset& slip, const EntryLinks& links,
                                       const RequestSettings& settings) {
    // Null becomes -1 and so is turned down with the negative hours. Zero hours pass and are sent.
    const double hours = slip[settings.hoursColumn].Or(-1).Double();
    if (hours < 0) return std::nullopt;

    // A Null TEBill leaves the billable flag out of the request, although ChooseWageItem counts
    // the same Null as not billable.
    return TimeEntry{.links = links,
                     .date = DateOf(slip),
                     .rate = slip["TEBillRate"],
                     .duration = DurationOf(hours),
                     .classId = GetQBClassIDForLine(db, {.job = links.job, .serviceItem = links.serviceItem}),
                     .wageItem = ChooseWageItem(db, slip, settings.defaultWageItem),
                     .notes = NotesOf(slip, settings),
                     .isBillable = slip.IsNull("TEBill") ? std::nullopt : std::optional(slip["TEBill"].Bool())};
}

MessageSet QBAssignTimeTrackingFldValues(const TimeEntry& entry) {
    MessageSet set = fnCreateMsgSetRequest();
    const RequestElement add = AppendAdd(set, "TimeTracking");
    FillOnBothWays(add, entry);
    if (!entry.date.IsNull()) add["TxnDate"].Set(FixMinDate(entry.date.Date()));
    add["Duration"].SetDuration(entry.duration);
    if (entry.isBillable) add["IsBillable"].Set(*entry.isBillable);
    return set;
}

MessageSet QBAssignTimeTrackingFldValues_QBXML(const TimeEntry& entry) {
    MessageSet document = MessageSet::ForProcessor();
    const RequestElement add = AppendAdd_QBXML(document, "TimeTracking");
    FillOnBothWays(add, entry);
    if (!entry.date.IsNull()) add["TxnDate"].Set(entry.date.Date());
    // Seconds are dropped, not rounded: 1.51 hours are 5436 seconds, or 1:30:36, and go out as
    // PT1H30M. Hours do not wrap into days, so a full day is PT24H0M.
    const std::chrono::hh_mm_ss time(entry.duration);
    add["Duration"].Set(fmt::format("PT{}H{}M", time.hours().count(), time.minutes().count()));
    if (entry.isBillable) add["IsBillable"].Set(*entry.isBillable ? "1" : "0");
    return document;
}

}  // namespace plqb::time_entries
