#include <fmt/core.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "platform/platform.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/vendor_bills/export_ways.h"
#include "sync/vendor_bills/vendor_bills.h"
#include "ui/messages.h"

namespace plqb::vendor_bills {
namespace {

/// `TimeExpense` gathers the bill's time entries and expenses under the time entry's column names; `DataTbl` says
/// which table a line is really from, and the line's link goes there.
const LinkedTable kTimeEntries{"TimeEntry", "TEID", "LastUpdated"};
const LinkedTable kExpenses{"ExpenseLog", "ELID", "LastUpdated"};

/// A bill as it is sent, with where each of its lines lives in the host.
struct HostBill {
    Bill bill;
    std::vector<const LinkedTable*> lineTables;  ///< one for each of `bill.lines`
};

/// Why a bill cannot go out as the host has it.
struct LeftOut {
    std::string reason;
};

std::string Caption(const Recordset& bill) {
    const std::string date = bill.IsNull("BillDate") ? "" : TheSystem().FormatLocalDate(bill["BillDate"].Date());
    return fmt::format("{}, {}", date, bill.Text("VendorID"));
}

/// The setting lets the host's own reference stand in for its bill number.
Value RefNumberOf(const Recordset& bill) {
    const bool mapsReference =
        gf_ReadSettings("QBSEND__Vendor Bill", "chkMapReftoRef", g_strKXSettingsPath, "0") == "1";
    return mapsReference && !bill.IsNull("BillRef") ? bill["BillRef"] : bill["BillNumber"];
}

/// Jet compares the key as a GUID, and takes it only in that form.
Sql LinesOf(const std::string& billId) {
    if (IsSqlServer()) return Sql{"SELECT * FROM TimeExpense WHERE VendorBillID = ?;", billId};
    if (!Guid::Parse(billId)) throw LeftOut{"its ID is not a GUID"};
    return "SELECT * FROM TimeExpense WHERE VendorBillID = " + Sql::JetGuid(billId) + ";";
}

/// Builds the bill from its row and its lines, or says why it is left out. A bill is never sent short of a line: the
/// vendor would be owed less than the host records, and the missing line could not join the bill later.
class BillBuilder {
public:
    explicit BillBuilder(Connection& db) : m_db(db) {}

    HostBill Build(const Recordset& row, const std::string& billId) const {
        HostBill host{
            .bill = {.vendorLink =
                         Linked("SELECT QBLinkID FROM Employee WHERE EmployeeID = ?;", row["VendorID"], "its vendor"),
                     .date = row.IsNull("BillDate") ? Today() : row["BillDate"].Date(),
                     .dueDate = row.IsNull("BillDueDate") ? Today() + kPaymentPeriod : row["BillDueDate"].Date(),
                     .refNumber = RefNumberOf(row)}};

        Recordset lines = m_db.Open(LinesOf(billId));
        for (const Recordset& line : lines) AddLine(host, line);
        if (host.bill.lines.empty()) throw LeftOut{"it has no lines"};
        return host;
    }

private:
    void AddLine(HostBill& host, const Recordset& line) const {
        const bool isTime = line.Text("DataTbl") == "TE";
        const std::string jobLink = LinkedIfNamed("SELECT QBLinkID FROM Project WHERE ProjectID = ?;",
                                                  line["ProjectID"], "the project of a line");
        const std::string itemLink = isTime ? LinkedIfNamed("SELECT QBLinkID FROM Activity WHERE ActivityID = ?;",
                                                            line["ActivityID"], "the activity of a line")
                                            : LinkedIfNamed("SELECT QBLinkID FROM Expense WHERE ExpID = ?;",
                                                            line["ActivityID"], "the expense code of a line");

        const std::string_view item = itemLink;
        const LineSubject subject{.job = jobLink,
                                  .serviceItem = isTime ? item : std::string_view(),
                                  .otherChargeItem = isTime ? std::string_view() : item};
        const Value hours = line["TEHours"];
        const Value billable = line["TEBill"];
        host.bill.lines.push_back(
            {.hostKey = line.Text("TEID"),
             .itemLink = itemLink,
             .jobLink = jobLink,
             .classLink = itemLink.empty() ? "" : GetQBClassIDForLine(m_db, subject),
             .description = line["TEDescription"],
             .quantity = hours,
             .amount = BillLine::AmountOf(hours, line["TECostRate"]),
             .isBillable = billable.IsNull() ? std::nullopt : std::optional(billable.Int() == -1)});
        host.lineTables.push_back(isTime ? &kTimeEntries : &kExpenses);
    }

    /// The link of the row that the key names. Left out when there is none.
    [[nodiscard]] std::string Linked(SqlLiteral<1> select, const Value& key, std::string_view what) const {
        std::string link = key.IsNull() ? "" : gf_GetSQLValue(m_db, Sql{select, NullIfEmpty(key.Text())});
        if (link.empty()) throw LeftOut{fmt::format("{} ({}) is not in QuickBooks", what, key.Text())};
        return link;
    }

    /// The same, except that a line need not name a project or an item.
    [[nodiscard]] std::string LinkedIfNamed(SqlLiteral<1> select, const Value& key, std::string_view what) const {
        return key.IsNull() ? "" : Linked(select, key, what);
    }

    Connection& m_db;
};

std::vector<std::string> LineIdsOf(const Element& bill, std::size_t count) {
    const std::vector<Element> lines = bill.Children("ItemLineRet");
    std::vector<std::string> ids;
    for (std::size_t position = 0; position < count; ++position) {
        std::string id = position < lines.size() ? lines[position].Text("TxnLineID") : "";
        if (id.empty()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks did not give the id of every line.");
        ids.push_back(std::move(id));
    }
    return ids;
}

void LinkRow(Connection& db, const LinkedTable& table, std::string_view key, const std::string& link) {
    db.Execute("UPDATE " + Sql{table.name} + Sql{" SET QBLinkID = ? WHERE ", link} + table.keyColumn +
               Sql{" = ?;", key});
}

class VendorBillSender {
public:
    VendorBillSender(const SendJob& job, const ExportWay& way) : m_job(job), m_way(way), m_builder(job.db) {}

    SyncStatus Run() {
        const SendLoop loop{.report = {"MoveVendorBillToQB", ShowBillSendError},
                            .logLead = "Error tranfering Bill to QB. ID = ",
                            .progress = "Sending Bills to QuickBooks...",
                            .keyColumn = "VendorBillID",
                            .item = Caption,
                            .cancellable = false,
                            .beforeQuery = [](SendRun&) { g_strPassedID.clear(); },
                            .afterRows = [this](SendRun&) { Finish(); }};
        return RunSend(m_job, loop, [this](SendRun& run, const Recordset& row) { SendBill(run, row); });
    }

private:
    void SendBill(SendRun& run, const Recordset& row) {
        const std::string billId = row.Text("VendorBillID");
        if (!m_way.needsAdding(run, row)) return;

        std::optional<HostBill> host = Gather(row, billId);
        if (!host) return;

        // A bill that QuickBooks refuses stays unlinked, and the send query offers every unlinked bill whatever the
        // time of the last send; so a refusal that the user goes on past leaves the run a success.
        const Response response = Send(run, m_way.makeRequest(host->bill), billId);
        if (response.IsOk()) {
            RecordAdded(*host, billId, row.IsNull("LastUpdated"), response);
        } else if (response.statusCode != status::kNoAnswer) {
            ReportRefusedBill(run, response);
        }
    }

    /// A bill that is left out stays without a link, and so is offered again by the next send, as a refused one is.
    std::optional<HostBill> Gather(const Recordset& row, const std::string& billId) {
        try {
            return m_builder.Build(row, billId);
        } catch (const LeftOut& leftOut) {
            WriteLog(fmt::format("Bill {} was not transferred to QuickBooks, because {}. ID = {}",
                                 row.Text("BillNumber"), leftOut.reason, billId));
            ++m_leftOut;
            return std::nullopt;
        }
    }

    Response Send(SendRun& run, const MessageSet& request, const std::string& billId) {
        try {
            return m_way.send(run, request);
        } catch (const Error&) {
            WriteLog("Could not transfer Bill to QB, because its amount is zero. ELID = " + billId);
            m_hadSendProblem = true;
            run.Note(SyncStatus::Failed);
            return {.statusCode = status::kNoAnswer};
        }
    }

    /// The bill's link is written first, on its own: it alone keeps the next send from adding the bill again.
    void RecordAdded(const HostBill& host, const std::string& billId, bool isUnstamped, const Response& response) {
        const std::string txnId = NewIdOf(response);
        WriteLink(billId, txnId, [&] {
            m_job.db.Execute(Sql{"UPDATE VendorBill SET QBLinkID = ? WHERE VendorBillID = ?;", txnId, billId});
        });
        WriteLink(billId, txnId, [&] { LinkLines(host, response.Record()); });

        if (!isUnstamped) return;
        const DateTime today = NowUTC().Date();
        for (std::size_t position = 0; position < host.bill.lines.size(); ++position) {
            IgnoringErrors(
                [&] { host.lineTables[position]->Stamp(m_job.db, host.bill.lines[position].hostKey, today); });
        }
    }

    /// QuickBooks keeps the order of the lines, so the n-th line of its bill is the n-th that was sent.
    void LinkLines(const HostBill& host, const Element& added) const {
        const std::size_t count = host.bill.lines.size();
        LinkRows(host, ReadLineIdsOrHoldRows(
                           added, [&](const Element& record) { return LineIdsOf(m_way.readBack(record), count); },
                           [&](const std::string& txnId) { LinkRows(host, std::vector(count, txnId)); }));
    }

    void LinkRows(const HostBill& host, const std::vector<std::string>& links) const {
        for (std::size_t position = 0; position < links.size(); ++position) {
            LinkRow(m_job.db, *host.lineTables[position], host.bill.lines[position].hostKey, links[position]);
        }
    }

    void Finish() const {
        TheDesktop().SetPointer(Pointer::Default);
        if (m_leftOut > 0) WriteLog(fmt::format("{} Bill(s) were not transferred to QuickBooks.", m_leftOut));
        if (m_hadSendProblem) Inform(BillProblemText("Vendors, Expense Codes"), "Error");
    }

    const SendJob& m_job;
    const ExportWay& m_way;
    const BillBuilder m_builder;
    int m_leftOut = 0;
    bool m_hadSendProblem = false;
};

}  // namespace
}  // namespace plqb::vendor_bills

namespace plqb {

SyncStatus MoveVendorBillToQB(const SendJob& job) {
    return vendor_bills::VendorBillSender(job, vendor_bills::kSdkExport).Run();
}

SyncStatus MoveVendorBillToQB_QBXML(const SendJob& job) {
    return vendor_bills::VendorBillSender(job, vendor_bills::kQbxmlExport).Run();
}

}  // namespace plqb
