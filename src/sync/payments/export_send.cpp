/*
 * Drives the send of payments for both ways of reaching QuickBooks, with an ExportWay supplying
 * the steps that differ. Each row of the send query goes either to the way's deposit function or
 * to a PaymentSender of its own, which makes one ReceivePayment of each unsent application and
 * links the answer. What becomes of an application decides whether its siblings are still tried or
 * the payment is left. The rows share one Holdbacks, which is reported once they are done.
 */
#include <fmt/core.h>

#include "platform/platform.h"
#include "platform/text.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/progress.h"
#include "services/requests.h"
#include "services/settings.h"
#include "sync/common/retainer_items.h"
#include "sync/payments/export_holdbacks.h"
#include "sync/payments/methods.h"
#include "sync/payments/payments.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::string_view kMissingDataText =
    "There was a problem in transfering Payment(s). Please make sure\r\n"
    "the associated data does exist in QuickBooks. Specifically, make\r\n"
    "sure all the associated Invoices, Clients and Projects are tranfered to QuickBooks.\r\n";

bool IsFromRetainer(const Recordset& row) {
    return row.Text("PayMethod") == "FROM_RETAINER";
}

// Money out of a retainer is no deposit even where PayRetainer is set; it pays an invoice and goes
// through PaymentSender.
bool IsDeposit(const Recordset& row) {
    return row["PayRetainer"].IsSet() && !IsFromRetainer(row);
}

// The first match wins, so a set flag outranks the FROM_RETAINER method, and a row that matches
// nothing counts as a check.
PayMethod MethodOf(const Recordset& row) {
    if (row["flag_payment"].IsSet()) return PayMethod::Check;
    if (row["flag_credit"].IsSet()) return PayMethod::Credit;
    if (row["flag_refund"].IsSet()) return PayMethod::Refund;
    if (IsFromRetainer(row)) return PayMethod::Retainer;
    return row["flag_refund_retainer"].IsSet() ? PayMethod::RefundRetainer : PayMethod::Check;
}

std::string DescribePayment(const Recordset& row) {
    const std::string date = row.IsNull("PayDate") ? "" : TheSystem().FormatLocalDate(row["PayDate"].Date());
    return fmt::format("{}, {}", date, row.Text("clc_project_name"));
}

/// Sends the applications of one row of the send query, each as a received payment.
class PaymentSender {
public:
    PaymentSender(SendRun& run, const ExportWay& way, Holdbacks& holdbacks, const Recordset& row)
        : m_run(run), m_way(way), m_holdbacks(holdbacks), m_row(row) {}

    void Send() {
        const std::vector<Application> applications = m_way.unsentApplications(m_run, m_row);
        // Taken before the first send, because Link counts it down to learn which application is
        // the last.
        m_unsent = applications.size();
        if (m_unsent == 0 || GetQBLinkIDForEntity(m_run.db, LinkedEntity::Client, m_row.Text("ClientID")).empty())
            return;

        for (const Application& application : applications) {
            if (SendApplication(application) == Then::NextPayment) return;
        }
    }

private:
    enum class Then { NextApplication, NextPayment };

    Then SendApplication(const Application& application) {
        const std::string job = GetQBLinkIDForEntity(m_run.db, LinkedEntity::Project, application.projectId);
        // Only this application is passed over. It stays in `m_unsent`, so the count cannot reach
        // zero and the payment's row gets no link in this run.
        if (job.empty()) return Then::NextApplication;
        if (IsBlank(application.invoiceLink)) {
            m_holdbacks.NoteMissingInvoice(m_row, application);
            return Then::NextPayment;
        }

        const std::optional<OpenInvoice> invoice = m_way.readInvoice(m_run, application);
        // An invoice that could not be read ends the payment without a count in the holdbacks;
        // reporting that is left to `readInvoice`.
        if (!invoice || !m_holdbacks.Admits(m_row, application, invoice->balance)) return Then::NextPayment;

        const Response response = m_way.channel.Add(m_run, "ReceivePayment", [&](RequestElement payment) {
            // The SDK way names the invoice's own customer here. The qbXML way leaves the customer
            // empty, so the project's job pays.
            payment["CustomerRef/ListID"].Set(invoice->customer.empty() ? job : invoice->customer);
            if (!invoice->account.empty()) payment["ARAccountRef/FullName"].Set(invoice->account);
            payment["TxnDate"].Set(FixMinDate(m_row["PayDate"].Or(Today()).Date()));
            FillDescription(payment, application);
            FillAmounts(payment, application);
        });
        return response.IsOk() ? Link(application, NewIdOf(response)) : HandleRefusal(response, application);
    }

    void FillDescription(RequestElement payment, const Application& application) const {
        const PayMethod method = MethodOf(m_row);
        // Only a check takes the way's own name, so the qbXML way sends "Cheque" while the other
        // methods keep the name from GetQBPaymentMethodName.
        const bool isRenamed = method == PayMethod::Check && !m_way.checkName.empty();
        payment["PaymentMethodRef/FullName"].SetCut(isRenamed ? m_way.checkName : GetQBPaymentMethodName(method));
        payment["RefNumber"].SetCutIfPresent(m_row["PayRef"]);
        if (!IsBlank(application.memo)) payment["Memo"].SetCut(application.memo);
    }

    /// A credit, a refund and money out of a retainer bring nothing into the bank, so they go as discounts.
    void FillAmounts(RequestElement payment, const Application& application) const {
        const RequestElement applied = payment.Append("AppliedToTxnAdd");
        applied["TxnID"].Set(application.invoiceLink);
        const Currency amount = application.amount.Or(0).Money();

        // For an amount of 50, a credit or refund sends a discount of 50 and no total, money from
        // a retainer sends a discount of 50 with a total of zero, and other payments send 50 both
        // as total and as payment.
        if (const PayMethod method = MethodOf(m_row); method == PayMethod::Credit || method == PayMethod::Refund) {
            applied["DiscountAmount"].Set(amount);
            // "Other Income" stands in for a missing setting. If the account still comes out
            // empty, the discount names none.
            const std::string account = ReadSetting("GENERAL", "INVOICE_SERVICE_ACCOUNT", "Other Income");
            if (!account.empty()) applied["DiscountAccountRef/FullName"].Set(account);
        } else if (IsFromRetainer(m_row)) {
            payment["TotalAmount"].Set(m_way.noTotal);
            applied["DiscountAmount"].Set(amount);
            applied["DiscountAccountRef/FullName"].Set(kRetainerAccount);
            const std::string own =
                GetQBProjectIncomeAccountID(m_run.db, application.projectId, LineItemType::RetainerAmount);
            if (!own.empty()) applied["DiscountAccountRef/ListID"].Set(own);
        } else {
            // A null amount leaves the total out altogether, while the applied payment is sent as
            // 0.
            if (!application.amount.IsNull()) payment["TotalAmount"].Set(amount);
            applied["PaymentAmount"].Set(amount);
        }
    }

    /// A row with a link is done with, and drops out of the send query. So it gets one only with the last of its
    /// applications; until then every send offers those that are left.
    Then Link(const Application& application, const std::string& txnId) {
        // With three unsent applications the count goes 2, 1, 0, and the third one's transaction
        // becomes the link of the row. If one of the three was skipped, the count stops at 1 and
        // the row is passed an empty link each time.
        const bool isComplete = --m_unsent == 0;
        LinkPayment(m_run.db, application.payId, txnId, [&] {
            LinkPaymentRow(m_run.db, application.payId, isComplete ? txnId : "");
            m_way.linkApplication(m_run.db, application, txnId);
            // `isUndated` was read before the first send, so it stays true for the siblings even
            // after a stamp has dated the whole payment. `m_isStamped` keeps them from repeating
            // it.
            if (application.isUndated && !m_isStamped) Stamp(application);
        });
        return Then::NextApplication;
    }

    /// A stamp of the whole payment is the same for each application, and would rewrite all of them for each.
    void Stamp(const Application& application) {
        m_way.stamp(m_run.db, application);
        m_isStamped = m_way.stampsThePayment;
    }

    // Nothing is linked on a refusal, so the application stays counted as unsent. The skip is
    // tested first and is the only outcome that goes on to a sibling; the others leave the
    // payment, and an invalid reference aborts the run as well.
    Then HandleRefusal(const Response& response, const Application& application) {
        LogPaymentFailure(application.payId);
        const int code = response.statusCode;
        if (m_way.skipsUnsavable && (code == status::kObjectNotFound || code == status::kCannotSave)) {
            m_run.Note(SyncStatus::DoneWithErrors);
            return Then::NextApplication;
        }
        if (code == status::kInvalidReference) {
            Inform(kMissingDataText, "Error");
            m_run.Abort();
        } else if (code == status::kNoAnswer) {
            m_run.AskToTransferRest();
        } else {
            m_run.AskToContinue(QBErrorText(response));
        }
        return Then::NextPayment;
    }

    SendRun& m_run;
    const ExportWay& m_way;
    Holdbacks& m_holdbacks;
    const Recordset& m_row;
    std::size_t m_unsent = 0;
    bool m_isStamped = false;  ///< every application of the payment is dated
};

SyncStatus MovePayments(const SendJob& job, const ExportWay& way) {
    // Without the payment methods no row is sent, since each payment refers to one by name.
    if (!way.addMethods()) return SyncStatus::Failed;

    // Lives outside the loop because the row handler and `finish` both hold it by reference.
    Holdbacks holdbacks;
    const auto finish = [&](SendRun& run) {
        CleanUpObjects();
        holdbacks.Report(run);
    };
    const SendLoop loop{.report = {"MovePaymentsToQB"},
                        .logLead = kPaymentLogLead,
                        .progress = "Sending Payments To QuickBooks...",
                        .keyColumn = "PayID",
                        .item = DescribePayment,
                        .prepare = [&] { return way.createRetainerItems(job.db); },
                        .afterRows = finish};
    // The sender lasts for one row only, so its count and its stamp flag start afresh with each
    // payment.
    return RunSend(job, loop, [&](SendRun& run, const Recordset& row) {
        if (IsDeposit(row)) {
            way.sendDeposit(run, row);
        } else {
            PaymentSender(run, way, holdbacks, row).Send();
        }
    });
}

}  // namespace

SyncStatus MovePaymentsToQB(const SendJob& job) {
    return MovePayments(job, kSdkExport);
}

SyncStatus MovePaymentsToQB_QBXML(const SendJob& job) {
    return MovePayments(job, kQbxmlExport);
}

}  // namespace plqb
