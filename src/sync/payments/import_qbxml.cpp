/*
 * Imports received payments over qbXML into the older tables, as one `Payment` row and one
 * `TransactionTable` row for each application to an invoice. `RunImport_QBXML` gets the query and
 * a callback that handles a single payment. That callback resolves the payer's project, asks the
 * ledger what is already held, and picks the applications still to be booked. All lookups and
 * pulls come before the transaction, which then only adds rows. `PayID` ties the rows together,
 * and the payment's link with `kImportedBy` lets a later fetch find them and add what was left
 * out.
 */
#include <map>

#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "sync/common/filters.h"
#include "sync/payments/import_shared.h"
#include "sync/payments/ledger.h"
#include "sync/payments/methods.h"
#include "sync/payments/payments.h"

namespace plqb {
namespace {

struct ImportedPayment {
    Element record;
    std::string payId;
    std::string clientId;
    DateTime date;
};

// An application whose invoice was found. `projectId` is not empty here, while `date` may be Null,
// and then the payment's date takes its place in `AddApplicationRow`.
struct AppliedInvoice {
    Element application;
    std::string projectId;
    Value date;
};

MessageSet PaymentQuery(const QueryFilters& filters) {
    MessageSet document = MessageSet::ForProcessor();
    const RequestElement query = document.Append("ReceivePaymentQueryRq");
    ApplyTransactionFilters(query, filters, {});
    // Without this QuickBooks returns payments without their `AppliedToTxnRet` elements, and each
    // would look as if it were applied to nothing.
    query["IncludeLineItems"].Set("1");
    return document;
}

/// Those of the invoices of these applications that the host holds.
std::vector<AppliedInvoice> FindInvoices(Connection& db, const Element& payment,
                                         const std::vector<Element>& applications) {
    std::vector<AppliedInvoice> invoices;
    for (const Element& application : applications) {
        const Recordset invoice =
            FindByLink(db, Sql{"SELECT TransactionInvNum, ProjectID FROM TransactionTable WHERE QBLinkID = ?;",
                               application.Text("TxnID")});
        // An application skipped here gets no row, so the next fetch finds it unbooked and tries
        // it again.
        if (invoice.Eof() || invoice.Text("TransactionInvNum").empty()) continue;

        std::string projectId = invoice.Text("ProjectID");
        if (projectId.empty()) {
            // The pull can write to the database, which is one reason to call this function before
            // the payment's own transaction begins.
            projectId = PullProjectFor(db, payment, application, "SELECT ProjectID FROM Project WHERE QBLinkID = ?;");
        }
        if (projectId.empty()) continue;
        invoices.push_back(
            {application, projectId, GetMinInvoiceDate_QBXML(db, projectId, application.Text("RefNumber"))});
    }
    return invoices;
}

/// An application row keeps the invoice's number, as QuickBooks gave it then, and its project. The invoice's own row,
/// found by its link, must agree with both: two invoices can share a number, and QuickBooks can number one anew.
std::vector<Element> UnbookedApplications_QBXML(Connection& db, const Element& payment, const HeldPayment& held) {
    struct InvoiceRow {
        std::string number, numberInQuickBooks, projectId;
    };
    std::map<std::string, InvoiceRow> invoices;
    for (const Element& application : payment.Children("AppliedToTxnRet")) {
        const std::string link = application.Text("TxnID");
        const Recordset invoice = FindByLink(db, Sql{"SELECT TransactionInvNum, ProjectID FROM TransactionTable "
                                                     "WHERE QBLinkID = ? AND PayID IS NULL;",
                                                     link});
        if (invoice.Eof()) continue;
        // `Fit` brings the number from QuickBooks into the form that the column holds, so that it
        // can equal a stored one.
        invoices[link] = {invoice.Text("TransactionInvNum"),
                          invoice.Fit("TransactionInvNum", application.Text("RefNumber")), invoice.Text("ProjectID")};
    }
    // If the host has invoice 1001 and QuickBooks has since made it 1001A, a row booked under
    // either number still agrees. An invoice the host does not hold agrees with no posting. One
    // without a project is compared by number alone, since its application row got the project
    // from the payer's job.
    return UnbookedApplications(held, payment, [&](const BookedApplication& booked, const Element& application) {
        const auto found = invoices.find(application.Text("TxnID"));
        if (found == invoices.end()) return false;
        const InvoiceRow& invoice = found->second;
        return (booked.invoiceNumber == invoice.number || booked.invoiceNumber == invoice.numberInQuickBooks) &&
               (invoice.projectId.empty() || booked.projectId == invoice.projectId);
    });
}

void AddPaymentRow(Connection& db, const ImportedPayment& payment) {
    const Element& record = payment.record;
    Recordset row = db.NewRow("Payment");
    row.Set({{"PayID", payment.payId},
             {"QBLinkID", IdOf(record)},
             {"PayDate", payment.date},
             {"PayMethod", GetPayMethodCodeForPL(record.Text("PaymentMethodRef/FullName"))},
             {"ClientID", payment.clientId},
             {"PayEnteredBy", kImportedBy},
             {"PayLastModifiedOn", TodayUTC()},
             {"LastUpdated", NowUTC()}});
    // A missing total leaves the column unset, rather than 0. `HasKeptAmount` relies on that, as
    // it tells no amount from an amount.
    if (!record.Text("TotalAmount").empty()) row.Set("PayAmt", record.Get("TotalAmount").Money());
    row.SetCutIfPresent("PayMemo", NullIfEmpty(record.Text("Memo")));
    row.SetCutIfPresent("PayRef", NullIfEmpty(record.Text("RefNumber")));
    row.Update();
}

/// It carries the payment's link, where the invoice's own row carries the invoice's.
void AddApplicationRow(Connection& db, const ImportedPayment& payment, const AppliedInvoice& invoice) {
    // `PayID` sets this row apart from the invoice's own, which has none; the lookups of invoices
    // filter on that. The amount and number stored here are what the next fetch matches against
    // QuickBooks.
    Recordset row = db.NewRow("TransactionTable");
    row.Set({{"TransactionID", NewGUID()},
             {"PayID", payment.payId},
             {"ProjectID", invoice.projectId},
             {"ClientID", payment.clientId},
             {"TransactionInvSendBillFlag", "B"},
             {"TransactionJointInv", 0},
             {"TransactionManInv", 0},
             {"TransactionPayLateFeeRecd", 0},
             {"TransactionDate", payment.date},
             {"InvoiceDate", invoice.date.Or(payment.date)},
             {"TransactionPayAmtApplied", NullIfEmpty(invoice.application.Text("Amount")).Or(0).Money()},
             {"QBLinkID", IdOf(payment.record)},
             {"LastUpdated", NowUTC()}});
    row.SetCutIfPresent("TransactionInvNum", NullIfEmpty(invoice.application.Text("RefNumber")));
    row.Update();
}

// Returns without a row when the payer has no project with a client, or when the payment is held
// whole. A new payment gets its `Payment` row even if none of its invoices is found; the next
// fetch then sees it as held in part, with every application still open.
void ImportPayment_QBXML(Connection& db, const Element& record) {
    const std::string payer = record.Text("CustomerRef/ListID");
    // QuickBooks writes a job's full name as "Customer:Job", so a colon marks a job. A payer
    // without one is a customer, and is pulled as a client before its project is looked up.
    const bool isJob = record.Text("CustomerRef/FullName").find(':') != std::string::npos;
    if (!isJob) ImportQBCustomerOrJob(db, payer, PullKind::Client);

    const Recordset project = FindByLink(db, Sql{"SELECT ProjectID, ClientID FROM Project WHERE QBLinkID = ?;", payer});
    if (project.Eof() || project.Text("ProjectID").empty() || project.Text("ClientID").empty()) return;
    const HeldPayment held = HeldPaymentOf_QBXML(db, IdOf(record));
    if (held.extent == HeldPayment::Extent::Whole) return;
    const bool isNew = held.extent == HeldPayment::Extent::None;
    // Raises before anything of the payment is written. A payment held in part does not wait: its
    // missing applications are added as their invoices arrive.
    if (isNew) WaitForInvoices(record);

    // A payment held in part keeps its `PayID`, so the new application rows join those already
    // booked.
    const ImportedPayment payment{record, isNew ? NewGUID() : held.payId, project.Text("ClientID"),
                                  PaymentDateOf(record)};
    const std::vector<AppliedInvoice> invoices = FindInvoices(
        db, record, isNew ? record.Children("AppliedToTxnRet") : UnbookedApplications_QBXML(db, record, held));

    // The payment and its applications are committed together, so a payment row does not stand
    // without the applications found for it.
    Transaction transaction(db);
    if (isNew) AddPaymentRow(db, payment);
    for (const AppliedInvoice& invoice : invoices) AddApplicationRow(db, payment, invoice);
    transaction.Commit();
}

}  // namespace

SyncStatus MovePaymentsToPL_QBXML(const FetchJob& job) {
    return RunImport_QBXML(
        job, PaymentImportLoop(), [&] { return PaymentQuery(job.filters); },
        [&](const Element& payment) { ImportPayment_QBXML(job.db, payment); });
}

}  // namespace plqb
