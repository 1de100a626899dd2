#include <fmt/core.h>

#include <functional>

#include "platform/platform.h"
#include "platform/text.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "sync/common/generated_numbers.h"
#include "sync/common/import_loop.h"
#include "sync/common/phases.h"
#include "sync/common/slips.h"
#include "sync/vendor_bills/import.h"
#include "sync/vendor_bills/vendor_bills.h"
#include "ui/messages.h"

namespace plqb::vendor_bills {
namespace {

constexpr DateColumns kLastUpdated{"LastUpdated", "LastUpdated"};

/// The day and time the bill was created stands in for a date that it lacks.
DateTime DateOr(const Element& bill, std::string_view field, const ImportWay& way) {
    if (!bill.Text(field).empty()) return bill.Get(field).Date();
    const DateTime created = bill.Get("TimeCreated").Date();
    return way.keepsTimeOfCreation ? created : created.Date();
}

class BillImport {
public:
    BillImport(const FetchJob& job, const ImportWay& way) : m_job(job), m_way(way) {}

    /// Anything that raises ends the run; a line that cannot be saved costs only its bill.
    void Import(const Element& bill) {
        Connection& db = m_job.db;
        const std::string vendorId =
            ScalarByLink(db, Sql{"SELECT EmployeeID FROM Employee WHERE QBLinkID = ?", bill.Text("VendorRef/ListID")})
                .Text();
        if (vendorId.empty()) {
            RecordSentLinesOf(bill);
            return;
        }

        std::optional<Recordset> row;
        if (Recordset found = db.Edit(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", IdOf(bill)}); !found.Eof()) {
            if (m_job.options.KeepsRow(found, kLastUpdated, bill)) return;
            row = std::move(found);
        }
        PullCustomers(bill);

        const bool isNew = !row;
        {
            // One bill is written whole or not at all, so that no fetch takes half of it for done.
            Transaction transaction(db);
            if (isNew) row = db.NewRow("VendorBill");
            const HostBill host = WriteBill(*row, bill, vendorId, isNew);

            LineImport lines(m_job, m_way, host);
            if (isNew) {
                // A fetch of the expense log may have made slips, or rows, of lines that have left the bill since.
                lines.RemoveFetchedOfGoneLines();
            } else {
                lines.RemoveRowsOfGoneLines();
            }
            LinesOutcome outcome;
            try {
                lines.ImportItemLines(outcome);
            } catch (const LineFailure& failure) {
                LogFailure(host, failure);
                ++m_failed;
                return;
            }
            lines.ImportExpenseLines(outcome);

            // A new bill that none of its lines reached is not kept.
            if (!isNew || outcome.isAnySaved || outcome.isAnyInHost) {
                lines.ReportRowsOfGoneLines();
                transaction.Commit();
                return;
            }
        }
        // The bill's transaction took back what it removed of the lines that have left the bill.
        if (isNew) RemoveFetchedOfGoneLinesOf(bill);
        RecordSentLinesOf(bill);
    }

    [[nodiscard]] int Failed() const { return m_failed; }

private:
    /// A bill that the fetch leaves out still has its sent slips' lines written down, so that a fetch of the expense
    /// log knows a copy that QuickBooks puts in the place of one of them.
    void RecordSentLinesOf(const Element& bill) const {
        SentLinesOfBill sent(m_job.db, bill, {}, "Move Vendor Bills to PL", "Bill No. " + bill.Text("RefNumber"));
        for (const Element& line : bill.Children("ItemLineRet")) {
            if (IsSentSlip(m_job.db, line.Text("TxnLineID"))) sent.Note(line);
        }
        sent.Finish();
    }

    /// A bill that the fetch does not add still loses what a fetch of the expense log made of its lines that have left
    /// it, as that fetch removes it from a bill that the host does not hold.
    void RemoveFetchedOfGoneLinesOf(const Element& bill) const {
        LineCharges charges(m_job.db, IdOf(bill), false);
        FetchedLinesOfBill fetched(m_job.db, IdOf(bill));
        const std::optional<RowsOfGoneLines> gone = RemoveWhatLeftTheBill(
            m_job, bill, std::nullopt, BillHolding::RowsAndSlips, charges, fetched, "Move Vendor Bills to PL");
        charges.Record();
        if (gone) gone->Report();
    }

    HostBill WriteBill(Recordset& row, const Element& bill, const std::string& vendorId, bool isNew) const {
        HostBill host{.bill = bill, .vendorId = vendorId, .date = DateOr(bill, "TxnDate", m_way), .isNew = isNew};
        if (isNew) row.Set("VendorBillID", NewGUID());
        if (!isNew && !row.IsNull("BillDate")) host.heldDate = row["BillDate"].Date().Date();

        const std::string reference = bill.Text("RefNumber");
        const bool hasNumber = m_way.blankNumberIsNone ? !IsBlank(reference) : !reference.empty();
        if (hasNumber) {
            row.Set("BillNumber", reference);
        } else if (isNew) {
            row.Set("BillNumber", GeneratedNumber());
        }
        row.Set({{"BillDate", host.date}, {"VendorID", vendorId}});
        if (!bill.Text("Memo").empty()) row.Set("BillMemo", bill.Text("Memo"));
        // A bill that the host holds keeps its own reference; only a bill that QuickBooks made is marked as such.
        if (isNew) row.Set("BillRef", kFetchedBillRef);
        // Its reference cannot tell the bill from the host's, which earlier versions gave the same one. What is written
        // down is part of the bill's transaction: where it cannot be written, the bill is not kept, and the run ends.
        if (isNew) IgnoringErrors([&] { RecordFetchedBill(m_job.db, IdOf(bill)); });
        row.Set({{"BillDueDate", DateOr(bill, "DueDate", m_way)},
                 {"QBLinkID", IdOf(bill)},
                 {"LastUpdated", QBTimeModified(bill)}});
        row.Update();

        host.vendorBillId = row.Text("VendorBillID");
        host.isFetched = isNew || IsFetchedBill(m_job.db, IdOf(bill));
        host.number = row.Text("BillNumber");
        return host;
    }

    /// Brings in the customers that the lines to be imported name and the host lacks, each once in a run. A pull may
    /// show boxes, so it comes before the bill's transaction.
    void PullCustomers(const Element& bill) {
        for (const Element& line : bill.Children()) {
            if (line.Name() != "ItemLineRet" && line.Name() != "ExpenseLineRet") continue;
            const Element customer = line["CustomerRef"];
            const std::string listId = customer.Text("ListID");
            if (listId.empty() || DepthOf(customer) != 0) continue;
            if (m_pulled.contains(listId) || !ReachesCustomer(m_job, bill, line)) continue;
            m_pulled.insert(listId);
            if (m_job.db.Exists(Sql{"SELECT contact_id FROM contact WHERE QBLinkID = ?", listId})) continue;
            ImportQBCustomerOrJob(m_job.db, listId, PullKind::Both);
        }
    }

    static void LogFailure(const HostBill& host, const LineFailure& failure) {
        WriteLog(fmt::format(
            "Error getting Bill No. {} and row number {} to QB. Vendor = {} BIll Date {} Error Number = {} Error "
            "Description = {}\r\n",
            host.number, failure.rowNumber, host.vendorId, TheSystem().FormatLocalDate(host.date),
            failure.error.Number(), failure.error.Description()));
    }

    const FetchJob& m_job;
    const ImportWay& m_way;
    std::unordered_set<std::string> m_pulled;
    int m_failed = 0;
};

using Run = std::function<SyncStatus(const ImportLoop&, const RecordImporter&)>;

SyncStatus ImportBills(const FetchJob& job, const ImportWay& way, const Run& run) {
    BillImport bills(job, way);
    std::string label;
    const ImportLoop loop{.report = {"MoveVendorBillToPL", ShowProcedureError},
                          .progress = "Getting Vendor Bills from QuickBooks...",
                          .item =
                              [&](const Element& bill) {
                                  // A bill without a number leaves the label as it was.
                                  if (!bill.Text("RefNumber").empty())
                                      label = "Vendor Bill No. " + bill.Text("RefNumber");
                                  return label;
                              },
                          .interactive = false,
                          .beforeRecords = [&] { ListFetchedLinesByBill(job.db, "Move Vendor Bills to PL"); }};

    const SyncStatus status = run(loop, [&](const Element& bill) { bills.Import(bill); });
    if (status == SyncStatus::Done && bills.Failed() > 0) {
        MsgBox(fmt::format("There were {} bills that did not transfer properly. Please\r\nreview the log file for "
                           "additional details or try resending.",
                           bills.Failed()),
               box::kInformation, "Message");
    }
    return status;
}

}  // namespace

constinit const ImportWay kSdkWay{.keepsTimeOfCreation = true,
                                  .blankNumberIsNone = true,
                                  .lineDefaults = kSdkLineDefaults,
                                  .relinksEveryRow = false,
                                  .countsItemGroups = true,
                                  .expenseLogMakesRows = false};

constinit const ImportWay kQbxmlWay{.keepsTimeOfCreation = false,
                                    .blankNumberIsNone = false,
                                    .lineDefaults = {.absentQuantity = 0, .absentCost = 0},
                                    .relinksEveryRow = true,
                                    .countsItemGroups = false,
                                    .expenseLogMakesRows = true};

}  // namespace plqb::vendor_bills

namespace plqb {

SyncStatus MoveVendorBillToPL(const FetchJob& job, const Records& bills) {
    return vendor_bills::ImportBills(
        job, vendor_bills::kSdkWay,
        [&](const ImportLoop& loop, const RecordImporter& importer) { return RunImport(job, loop, bills, importer); });
}

SyncStatus MoveVendorBillToPL_QBXML(const FetchJob& job) {
    const auto makeQuery = [&] {
        MessageSet document = MessageSet::ForProcessor({2, 1});
        vendor_bills::AppendBillQuery(document, job.filters)["IncludeLineItems"].Set("1");
        return document;
    };
    return vendor_bills::ImportBills(job, vendor_bills::kQbxmlWay,
                                     [&](const ImportLoop& loop, const RecordImporter& importer) {
                                         return RunImport_QBXML(job, loop, makeQuery, importer);
                                     });
}

}  // namespace plqb
