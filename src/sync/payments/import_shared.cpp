#include "sync/payments/import_shared.h"

#include <fmt/core.h>

#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/log.h"

namespace plqb {
namespace {

std::string PayerOf(const Element& payment) {
    return payment.Text("CustomerRef/FullName");
}

std::string LogLeadOf(const Element& payment) {
    return ImportLogLead("Payment", "Customer", PayerOf(payment));
}

Value DateOrNull(Connection& db, const Sql& query) {
    return OrOnError(Value(), [&] { return db.Scalar(query); });
}

}  // namespace

ImportLoop PaymentImportLoop() {
    return {.report = {"MovePaymentsToPL"},
            .logLead = LogLeadOf,
            .progress = "Getting Payments from QuickBooks...",
            .item = PayerOf,
            .asksBeforeFirst = true};
}

DateTime PaymentDateOf(const Element& payment) {
    return payment.Get("TxnDate").Or(Today()).Date().Date();
}

void WaitForInvoices(const Element& payment) {
    for (const Element& application : payment.Children("AppliedToTxnRet")) {
        if (!ImportFailed(application.Text("TxnID"))) continue;
        throw ImportWaits{
            fmt::format("{}. Payment {} waits for a later fetch, because invoice {} could not be "
                        "transferred.",
                        LogLeadOf(payment), IdOf(payment), application.Text("RefNumber"))};
    }
}

std::string PullProjectFor(Connection& db, const Element& payment, const Element& application,
                           SqlLiteral<1> selectProject) {
    const std::string payer = payment.Text("CustomerRef/ListID");
    ImportQBCustomerOrJob(db, payer, PullKind::Project);
    std::string projectId = db.Scalar(Sql{selectProject, payer}).Text();
    if (projectId.empty()) {
        WriteLog(fmt::format("{}. Invoice {} has no project, so its part of payment {} was left out.",
                             LogLeadOf(payment), application.Text("RefNumber"), IdOf(payment)));
    }
    return projectId;
}

Value GetMinInvoiceDate(Connection& db, const std::string& projectId, const std::string& invoiceNumber) {
    return DateOrNull(db, Sql{"SELECT MIN(invoice_date) FROM invoice WHERE project_id = ? AND invoice_number = ?;",
                              projectId, invoiceNumber});
}

Value GetMinInvoiceDate_QBXML(Connection& db, const std::string& projectId, const std::string& invoiceNumber) {
    return DateOrNull(db, Sql{"SELECT MIN(InvoiceDate) FROM TransactionTable WHERE ProjectID = ? "
                              "AND TransactionInvNum = ? AND PayID IS NULL;",
                              projectId, invoiceNumber});
}

}  // namespace plqb
