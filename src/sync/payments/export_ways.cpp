/*
 * Fills the two tables of functions, kSdkExport and kQbxmlExport, through which the sender finds,
 * checks, links and dates applications. For a payment, the unsent applications are listed first;
 * then, for each one sent, its invoice is read before the request, and its link and date are
 * written after it. The SDK way reads transaction_items and asks QuickBooks about the links it
 * finds, while the qbXML way reads TransactionTable and takes any link as proof of sending.
 */
#include "sync/payments/export_ways.h"

#include "platform/text.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/requests.h"
#include "sync/common/links.h"
#include "sync/common/retainer_items.h"
#include "sync/invoices/sources.h"
#include "sync/payments/export_deposits.h"
#include "sync/payments/ledger.h"
#include "sync/payments/methods.h"
#include "sync/payments/payments.h"

namespace plqb {
namespace {

/// What the queries of both ways give, under the older names.
Application ApplicationOf(const Recordset& item, const std::string& payId) {
    // Both queries have to give these column names. The invoice's link and the memo are left to
    // the callers, which get them from different places. `hasSiblings` counts the records of the
    // query, so an application already sent still makes a sibling of the one that is left.
    return {.payId = payId,
            .key = item.Text("TransactionID"),
            .projectId = item.Text("ProjectID"),
            .invoiceNumber = item.Text("TransactionInvNum"),
            .amount = item["TransactionPayAmtApplied"],
            .isUndated = item.IsNull("LastUpdated"),
            .hasSiblings = item.RecordCount() > 1};
}

// The customer stays empty here. A missing balance reads as 0, which Holdbacks::Admits takes for
// an invoice settled by hand.
OpenInvoice OpenInvoiceOf(const Element& invoice) {
    return {.account = invoice.Text("ARAccountRef/FullName"), .balance = invoice.Get("BalanceRemaining").Or(0).Money()};
}

// The SDK way, which sends again what has been deleted in QuickBooks.

std::vector<Application> UnsentApplications(SendRun& run, const Recordset& row) {
    // The applications are looked at only when the payment's own link proves absent from
    // QuickBooks.
    if (!CheckLink(run, kPaymentSource, row.Text("QBLinkID")).IsAbsent()) return {};

    const std::string payId = row.Text("PayID");
    std::vector<Application> unsent;
    for (const Recordset& item : run.db.Open(
             Sql{"SELECT Item.transaction_item_id As TransactionID, Item.project_id As ProjectID, "
                 "Item.amount As TransactionPayAmtApplied, Item.notes As PayMemo, invoice_number As TransactionInvNum, "
                 "invoice.QBLinkID As InvoiceLink, invoice.modify_date As LastUpdated FROM [transaction_items] Item "
                 "INNER JOIN invoice ON Item.invoice_id = invoice.invoice_id WHERE (trans_id = ?);",
                 payId})) {
        Application application = ApplicationOf(item, payId);
        const Reading sent = CheckLink(run, kPaymentSource, LinkOfApplication(run.db, application.key));
        // One failed check gives up the whole list. If A is unsent and B cannot be checked, a list
        // of A alone would start the sender's count at 1; sending A would link the row, and B
        // would never be offered again.
        if (sent.status == Reading::Failed) return {};
        if (!sent.IsAbsent()) continue;

        application.invoiceLink = item.Text("InvoiceLink");
        application.memo = item.Text("PayMemo");
        unsent.push_back(std::move(application));
    }
    return unsent;
}

// No records means no invoice, whether it is gone or could not be read. The customer is taken from
// the invoice, so that the payment is made in the same name.
std::optional<OpenInvoice> ReadInvoice(SendRun& run, const Application& application) {
    const Records found = CheckLink(run, kInvoiceSource, application.invoiceLink).records;
    if (found.empty()) return std::nullopt;
    OpenInvoice invoice = OpenInvoiceOf(found.front());
    invoice.customer = found.front().Text("CustomerRef/ListID");
    return invoice;
}

// A lone application needs no link of its own: the sender's count falls from 1 to 0, and the
// payment's row takes the transaction's ID.
void LinkApplication(Connection& db, const Application& application, std::string_view txnId) {
    if (application.hasSiblings) SaveLinkOfApplication(db, application.key, txnId);
}

// Matches by payment and not by item, so one call dates every application. The table below has to
// set `stampsThePayment` along with it.
void StampApplications(Connection& db, const Application& application) {
    db.Execute(Sql{"UPDATE [TRANSACTION_ITEMS] SET modify_date = ? WHERE (Trans_ID = ?);", NowUTC().Date(),
                   application.payId});
}

// The qbXML way, which trusts its links.

std::vector<Application> UnsentApplications_QBXML(SendRun& run, const Recordset& row) {
    // Any link that is not blank settles the matter, without a question to QuickBooks.
    if (!IsBlank(row.Text("QBLinkID"))) return {};

    const std::string payId = row.Text("PayID");
    std::vector<Application> unsent;
    for (const Recordset& item :
         run.db.Open(Sql{"SELECT TransactionID, ProjectID, TransactionInvNum, TransactionPayAmtApplied, LastUpdated, "
                         "QBLinkID FROM TransactionTable WHERE (PayID = ?);",
                         payId})) {
        if (!IsBlank(item.Text("QBLinkID"))) continue;

        Application application = ApplicationOf(item, payId);
        // Payments and invoices share this table, and a row without a PayID is taken as the
        // invoice's own. A lookup that fails gives an empty link, which the sender treats as a
        // missing invoice.
        application.invoiceLink = OrOnError(std::string(), [&] {
            return ScalarByLink(run.db, Sql{"SELECT QBLinkID FROM TransactionTable WHERE TransactionInvNum = ? AND "
                                            "ProjectID = ? AND PayID IS NULL;",
                                            application.invoiceNumber, application.projectId})
                .Text();
        });
        // The memo comes from the payment's row, so its applications all carry the same one; the
        // SDK way takes the notes of each item.
        application.memo = row.Text("PayMemo");
        unsent.push_back(std::move(application));
    }
    return unsent;
}

// A query that finds no invoice returns quietly. Any other refusal, and an Error thrown on the
// way, is logged and drops to the end, where the run is marked as failed.
std::optional<OpenInvoice> GetQBInvoiceBalance_QBXML(SendRun& run, const Application& application) {
    try {
        MessageSet document = MessageSet::ForProcessor();
        document.Append("InvoiceQueryRq")["TxnID"].Set(application.invoiceLink);
        const Response response = Query_QBXML(document);
        if (response.IsOk() && response.Record()) return OpenInvoiceOf(response.Record());
        if (Reading{StatusOfQuery(response)}.IsAbsent()) return std::nullopt;
        LogPaymentFailure(application.payId);
    } catch (const Error& error) {
        LogError(std::string(kPaymentLogLead) + application.payId, error);
    }
    run.Note(SyncStatus::Failed);
    return std::nullopt;
}

void LinkApplication_QBXML(Connection& db, const Application& application, std::string_view txnId) {
    LinkPaymentRow_QBXML(db, application.payId, txnId);
    db.Execute(Sql{"UPDATE TransactionTable SET QBLinkID = ? WHERE (TransactionID = ?);", txnId, application.key});
}

// Dates a single application, so each undated sibling needs its own call.
void StampApplication_QBXML(Connection& db, const Application& application) {
    db.Execute(Sql{"UPDATE TransactionTable SET LastUpdated = ? WHERE (TransactionID = ?);", NowUTC().Date(),
                   application.key});
}

}  // namespace

// `checkName` is left empty, so a check keeps the name that GetQBPaymentMethodName gives.
constinit const ExportWay kSdkExport{.channel = kSdkChannel,
                                     .addMethods = AddPaymentMethodNamesToQB,
                                     .createRetainerItems = CreateRetainerItemsInQB,
                                     .sendDeposit = SendRetainerDepositToQB,
                                     .unsentApplications = UnsentApplications,
                                     .readInvoice = ReadInvoice,
                                     .linkApplication = LinkApplication,
                                     .stamp = StampApplications,
                                     .stampsThePayment = true,
                                     .noTotal = "0.00",
                                     .skipsUnsavable = true};

// `stampsThePayment` and `skipsUnsavable` stay false: the sender stamps one application at a time,
// and one that QuickBooks cannot match or save makes it ask whether to continue and leave the rest
// of the payment.
constinit const ExportWay kQbxmlExport{.channel = kQbxmlChannel,
                                       .addMethods = AddPaymentMethodNamesToQB_QBXML,
                                       .createRetainerItems = CreateRetainerItemsInQB_QBXML,
                                       .sendDeposit = SendRetainerDepositToQB_QBXML,
                                       .unsentApplications = UnsentApplications_QBXML,
                                       .readInvoice = GetQBInvoiceBalance_QBXML,
                                       .linkApplication = LinkApplication_QBXML,
                                       .stamp = StampApplication_QBXML,
                                       .checkName = "Cheque",
                                       .noTotal = "0"};

}  // namespace plqb
