/*
 * Sends the host's time slips to QuickBooks, over the SDK or as qbXML, and writes the new
 * transaction id back to each slip. TimeSend::Run hands a set of callbacks to RunSend: Begin
 * prepares the wage items and reads the settings before the rows, and SendSlip takes one row
 * through checks, links, request, answer and write-back. The two subclasses supply the steps that
 * differ, mainly how links are found and which tables are written. Flags in the object gather what
 * went wrong, for the closing box.
 */
#include <fmt/core.h>

#include "platform/text.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/service_items/service_items.h"
#include "sync/time_entries/refusals.h"
#include "sync/time_entries/request.h"
#include "sync/time_entries/time_entries.h"
#include "sync/time_entries/wage_items.h"

namespace plqb::time_entries {
namespace {

// Both ways report under this one name, whichever of the two builders failed.
constexpr ErrorReport kFillFailure{"QBAssignTimeTrackingFldValues"};

// Identifies a slip in the log by project, activity and employee, in that order, such as "12,7,3".
std::string DataOf(const Recordset& slip) {
    return fmt::format("{},{},{}", slip.Text("ProjectID"), slip.Text("ActivityID"), slip.Text("EmployeeID"));
}

// TEID of the send query is the key time_expense_id of the table. Both ways write the link here.
void LinkSlip(Connection& db, const Recordset& slip, std::string_view txnId) {
    db.Execute(Sql{"UPDATE time_expense SET QBLinkID = ? WHERE time_expense_id = ?", txnId, slip["TEID"]});
}

/// The run that both ways share; they differ in the steps below `private`.
class TimeSend {
public:
    virtual ~TimeSend() = default;

    // Meant to be called once for an object: the flags that the closing box depends on are never
    // reset, so a second run would start with those of the first.
    SyncStatus Run(const SendJob& job) {
        const SendLoop loop{
            .report = {"MoveTimeEntryToQB"},
            .logLead = "Error transfering time entry. Data = ",
            .loggedAs = DataOf,
            .progress = "Sending Time Records to QuickBooks...",
            .keyColumn = "TEID",
            .item = [&](const Recordset& slip) { return slip.Text(m_labelColumn) + ", " + slip.Text("TEDate"); },
            .beforeQuery = [](SendRun&) { LoadPayrollActivitySettings(); },
            .beforeRows = [&](SendRun& run) { Begin(run); },
            .afterRows =
                [&](SendRun&) {
                    // A request that could not be built has had its own box, and the run ends on it.
                    if (m_hasPassedOver && !m_fillFailed) ShowProblemBox();
                }};
        return RunSend(job, loop, [&](SendRun& run, const Recordset& slip) { SendSlip(run, slip); });
    }

protected:
    // The column name is kept as a view, so it has to outlive the object. Both subclasses pass a
    // literal.
    TimeSend(std::string_view labelColumn, bool quotesQuickBooks)
        : m_labelColumn(labelColumn), m_quotesQuickBooks(quotesQuickBooks) {}

private:
    // False aborts the run before any settings are read.
    [[nodiscard]] virtual bool PrepareWageItems() const = 0;

    /// Whether the slip may be added, as far as its own link tells.
    virtual bool IsUnsent(SendRun& run, const Recordset& slip) const = 0;

    /// Each gives a ListID, or the empty text.
    virtual std::string FindJob(Connection& db, const Recordset& slip) const = 0;
    // An empty text makes FindLinks give up, and the slip is passed over.
    virtual std::string FindServiceItem(SendRun& run, const Recordset& slip) const = 0;

    [[nodiscard]] virtual MessageSet RequestFor(const TimeEntry& entry) const = 0;
    virtual Response Submit(SendRun& run, const MessageSet& request) const = 0;
    // Called only after QuickBooks has accepted the entry.
    virtual void WriteBack(Connection& db, const Recordset& slip, std::string_view txnId) const = 0;

    // Wage items come first because every entry names one, and without them no slip could be sent
    // as intended.
    void Begin(SendRun& run) {
        if (!PrepareWageItems()) return run.Abort();
        m_holdsCompTime = IsOptionOn("QBSEND", "_Time Entries_chkCompTime");
        m_settings = RequestSettings::Read();
    }

    void SendSlip(SendRun& run, const Recordset& slip) {
        // Only a posted slip goes out, and a Null TEPosted counts as not posted. Slips held back
        // here are skipped without a log line or a failure, and before IsUnsent, which may cost a
        // link check.
        if (slip["TEPosted"].Or(0).Int() != 1 || (m_holdsCompTime && slip["TECompTime"].IsSet())) return;
        if (!IsUnsent(run, slip)) return;

        const std::optional<EntryLinks> links = FindLinks(run, slip);
        if (!links) return PassOver(run);
        // Without a result the slip is finished, as Fill has already reported why. After negative
        // hours the run goes on, and after an error it has been aborted.
        const std::optional<Filled> filled = Fill(run, slip, *links);
        if (!filled) return;

        const Response response = Submit(run, filled->request);
        // Treated like a link the host lacks: the slip adds to the one box after the last row and
        // raises no box of its own. It has to be tested before IsOk, or it would end up in
        // ExplainRefusal.
        if (response.statusCode == status::kObjectNotFound) return PassOver(run);
        if (!response.IsOk()) return ExplainRefusal(run, slip, filled->entry, response, m_quotesQuickBooks);

        const std::string txnId = NewIdOf(response);
        // The stored link is what IsUnsent looks at in a later run, so a slip whose link was not
        // written could be added to QuickBooks twice.
        WriteLink(slip.Text("TEID"), txnId, [&] { WriteBack(run.db, slip, txnId); });
        g_strNewQBLinkID = txnId;
    }

    // Employee and job are checked before the service item is looked for, because on the SDK way
    // that search can read from QuickBooks and write a link to the database. A slip that cannot be
    // sent anyway causes neither.
    std::optional<EntryLinks> FindLinks(SendRun& run, const Recordset& slip) const {
        EntryLinks links{.employee = GetQBLinkIDForEntity(run.db, LinkedEntity::Employee, slip.Text("EmployeeID")),
                         .job = FindJob(run.db, slip)};
        if (links.employee.empty() || links.job.empty()) return std::nullopt;
        links.serviceItem = FindServiceItem(run, slip);
        return links.serviceItem.empty() ? std::nullopt : std::optional(links);
    }

    // The entry is kept beside its request because ExplainRefusal compares its ListIDs with the
    // message of a refusal.
    struct Filled {
        TimeEntry entry;
        MessageSet request;
    };

    /// Nothing when the slip is not to be sent; the reason has been logged or shown.
    std::optional<Filled> Fill(SendRun& run, const Recordset& slip, const EntryLinks& links) {
        // Covers both the reading of the row and the building of the request, but not the sending,
        // which happens after Fill has returned.
        try {
            if (const auto entry = DescribeEntry(run.db, slip, links, m_settings)) {
                return Filled{*entry, RequestFor(*entry)};
            }
            // Null hours arrive here too, since DescribeEntry treats them as negative.
            WriteLog("QuickBooks does not support negative time entry. Data = " + DataOf(slip));
        } catch (const Error& error) {
            kFillFailure(error);
            // Keeps the closing box from following the one for this failure, even if earlier slips
            // were passed over.
            m_fillFailed = true;
            run.Abort();
        }
        return std::nullopt;
    }

    // Marks the run as failed but lets it go on to the next slip.
    void PassOver(SendRun& run) {
        m_hasPassedOver = true;
        run.Note(SyncStatus::Failed);
    }

    std::string_view m_labelColumn;
    bool m_quotesQuickBooks;
    RequestSettings m_settings;
    bool m_holdsCompTime = false;
    bool m_hasPassedOver = false;
    bool m_fillFailed = false;
};

class SdkTimeSend final : public TimeSend {
public:
    SdkTimeSend() : TimeSend("clc_project_name", true) {}

private:
    [[nodiscard]] bool PrepareWageItems() const override {
        // Below major version 2 no wage items are added, and this counts as success.
        return g_intSDKMajor < 2 || EnsureWageItems(AddPayrollItemWage);
    }

    bool IsUnsent(SendRun& run, const Recordset& slip) const override {
        // A link alone does not make a slip sent. When the check finds that QuickBooks no longer
        // has the entry, the slip is added again.
        return CheckLink(run, kTimeEntrySource, slip.Text("QBLinkID")).IsAbsent();
    }

    std::string FindJob(Connection& db, const Recordset& slip) const override {
        return GetQBLinkIDForEntity(db, LinkedEntity::ProjectPhase, slip.Text("ProjectID"));
    }

    // There are three outcomes. A link that QuickBooks confirms is used, an absent one is replaced
    // by a search for the name, and any other result of the check gives the empty text, so that a
    // failed check does not overwrite a stored link.
    std::string FindServiceItem(SendRun& run, const Recordset& slip) const override {
        const std::string jobCodeId = slip.Text("ActivityID");
        std::string link = GetQBLinkIDForEntity(run.db, LinkedEntity::ProjectActivity, jobCodeId);
        const Reading linked = CheckLink(run, kServiceItemSource, link);
        if (linked.IsAbsent()) return LinkByName(run.db, jobCodeId);
        return linked.status == Reading::Found ? link : std::string();
    }

    static std::string LinkByName(Connection& db, const std::string& jobCodeId) {
        const std::string name =
            db.Scalar(Sql{"SELECT job_code_name FROM project_job_code WHERE project_job_code_id = ?", jobCodeId})
                .Text();
        if (IsBlank(name)) return {};

        // The name is both ends of the range, so the filter asks for that name alone. Exactly one
        // match is accepted: with none or with two the slip is passed over, because the right item
        // cannot be told.
        const Records items = ApplyQBFiltersAndReadRecords(kServiceItemSource, {.names = RangeOf(name, name)}).records;
        if (items.size() != 1) return {};
        std::string link = IdOf(items.front());
        // Stored with the job code, so the next slip with this activity finds the link without a
        // search by name.
        db.Execute(Sql{"UPDATE project_job_code SET qblinkid = ? WHERE project_job_code_id = ?", link, jobCodeId});
        return link;
    }

    [[nodiscard]] MessageSet RequestFor(const TimeEntry& entry) const override {
        return QBAssignTimeTrackingFldValues(entry);
    }

    Response Submit(SendRun&, const MessageSet& request) const override { return DoRequest(request); }

    void WriteBack(Connection& db, const Recordset& slip, std::string_view txnId) const override {
        LinkSlip(db, slip, txnId);
        // The modification date is filled in only where the row had none, and an existing one is
        // left as it is.
        if (!slip.IsNull("LastUpdated")) return;
        db.Execute(
            Sql{"UPDATE time_expense SET modify_date = ? WHERE time_expense_id = ?", NowUTC().Date(), slip["TEID"]});
    }
};

class QbxmlTimeSend final : public TimeSend {
public:
    QbxmlTimeSend() : TimeSend("EmployeeID", false) {}

private:
    [[nodiscard]] bool PrepareWageItems() const override { return EnsureWageItems(AddPayrollItemWage_QBXML); }

    // Only the stored text counts here and QuickBooks is not asked, so a slip whose entry was
    // deleted there is not sent again.
    bool IsUnsent(SendRun&, const Recordset& slip) const override { return slip.Text("QBLinkID").empty(); }

    /// Phases are not sent on this way, so the time goes to the project. The row's ProjectID is that of the phase.
    std::string FindJob(Connection& db, const Recordset& slip) const override {
        const Value project =
            db.Scalar(Sql{"SELECT project_id FROM time_expense WHERE time_expense_id = ?", slip["TEID"]});
        return GetQBLinkIDForEntity(db, LinkedEntity::Project, project.Text());
    }

    std::string FindServiceItem(SendRun& run, const Recordset& slip) const override {
        // There is no check with QuickBooks and no search by name on this way: an activity without
        // a link means that the slip is passed over.
        return GetQBLinkIDForEntity(run.db, LinkedEntity::Activity, slip.Text("ActivityID"));
    }

    [[nodiscard]] MessageSet RequestFor(const TimeEntry& entry) const override {
        return QBAssignTimeTrackingFldValues_QBXML(entry);
    }

    Response Submit(SendRun& run, const MessageSet& request) const override { return run.Send_QBXML(request); }

    void WriteBack(Connection& db, const Recordset& slip, std::string_view txnId) const override {
        LinkSlip(db, slip, txnId);
        // The link goes into both tables, time_expense through LinkSlip and the older TimeEntry
        // here, under the same TEID.
        db.Execute(Sql{"UPDATE TimeEntry SET QBLinkID = ? WHERE TEID = ?", txnId, slip.Text("TEID")});
        if (!slip.IsNull("LastUpdated")) return;
        db.Execute(Sql{"UPDATE TimeEntry SET LastUpdated = ? WHERE TEID = ?", NowUTC().Date(), slip.Text("TEID")});
    }
};

}  // namespace
}  // namespace plqb::time_entries

namespace plqb {

SyncStatus MoveTimeEntryToQB(const SendJob& job) {
    // A fresh object for each run starts with clear flags. It lives until Run returns, so the
    // callbacks that refer to it stay valid.
    return time_entries::SdkTimeSend().Run(job);
}

SyncStatus MoveTimeEntryToQB_QBXML(const SendJob& job) {
    return time_entries::QbxmlTimeSend().Run(job);
}

}  // namespace plqb
