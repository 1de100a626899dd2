#include <algorithm>

#include "services/line_lookups.h"
#include "services/placeholders.h"
#include "sync/payments/import_postings.h"
#include "sync/payments/import_shared.h"
#include "sync/payments/ledger.h"
#include "sync/payments/payments.h"

namespace plqb {
namespace {

/// A customer needs a project to be paid on, and that or a job needs a phase. A sub-job is a phase already.
void EnsurePlaceholders(Connection& db, const Element& payer) {
    const auto level = std::ranges::count(payer.Text("FullName"), ':');
    if (level == 0) EnsureLegacyProject(db, payer.Text("ListID"));
    if (level <= 1) EnsureLegacyPhase(db, payer.Text("ListID"));
}

/// Nothing when the host does not hold the payer.
std::optional<ReceivedPayment> PlacePayment(Connection& db, const Element& payment) {
    const std::string payer = payment.Text("CustomerRef/ListID");
    Recordset project = FindByLink(db, Sql{"SELECT project_id, contact_id FROM Project WHERE QBLinkID = ?", payer});
    if (project.Eof()) {
        project =
            FindByLink(db, Sql{"SELECT Project.project_id, contact_id FROM Project INNER JOIN Project_Phase "
                               "ON Project.project_id = Project_Phase.project_id WHERE Project_Phase.QBLinkID = ?",
                               payer});
    }
    if (project.Eof() || project.IsNull("contact_id")) return std::nullopt;
    return ReceivedPayment{payment, project.Text("project_id"), project.Text("contact_id"), PaymentDateOf(payment)};
}

/// Nothing when the host does not hold the invoice, or can find no project for it.
std::optional<PaidInvoice> FindInvoice(Connection& db, const ReceivedPayment& payment, const Element& application) {
    const Recordset invoice =
        FindByLink(db, Sql{"SELECT invoice_id, project_id FROM invoice WHERE QBLinkID = ?", application.Text("TxnID")});
    if (invoice.Eof()) return std::nullopt;

    std::string projectId = invoice.Text("project_id");
    if (projectId.empty()) {
        projectId =
            PullProjectFor(db, payment.record, application, "SELECT project_id FROM Project WHERE QBLinkID = ?");
    }
    if (projectId.empty()) return std::nullopt;

    return PaidInvoice{.invoiceId = invoice.Text("invoice_id"),
                       .projectId = projectId,
                       .date = GetMinInvoiceDate(db, projectId, application.Text("RefNumber")).Or(payment.date).Date(),
                       .amount = application.Get("Amount").Or(0).Money(),
                       .discount = application.Get("DiscountAmount").Or(0).Money()};
}

/// Of a payment that is applied in part, the rest is not recorded. An application whose invoice the host does not hold
/// yet is booked by a later fetch, once the invoice is there.
void ImportPayment(Connection& db, const Element& record) {
    EnsurePlaceholders(db, record["CustomerRef"]);
    const std::optional<ReceivedPayment> payment = PlacePayment(db, record);
    if (!payment) return;
    const HeldPayment held = HeldPaymentOf(db, IdOf(record));
    if (held.extent == HeldPayment::Extent::Whole) return;
    const bool isNew = held.extent == HeldPayment::Extent::None;
    if (isNew) WaitForInvoices(record);

    const std::vector<Element> applications =
        isNew ? record.Children("AppliedToTxnRet")
              : UnbookedApplications(held, record, [](const BookedApplication& booked, const Element& application) {
                    return !booked.invoiceLink.empty() && booked.invoiceLink == application.Text("TxnID");
                });
    std::vector<PaidInvoice> invoices;
    for (const Element& application : applications) {
        if (std::optional<PaidInvoice> invoice = FindInvoice(db, *payment, application)) invoices.push_back(*invoice);
    }

    Transaction transaction(db);
    if (isNew && applications.empty()) PostUnappliedPayment(db, *payment);
    if (isNew && !invoices.empty()) MarkImported(db, IdOf(record));
    for (const PaidInvoice& invoice : invoices) {
        if (invoice.discount != 0) PostDiscountCredit(db, *payment, invoice);
        PostApplication(db, *payment, invoice);
    }
    transaction.Commit();
}

}  // namespace

SyncStatus MovePaymentsToPL(const FetchJob& job, const Records& payments) {
    return RunImport(job, PaymentImportLoop(), payments,
                     [&](const Element& payment) { ImportPayment(job.db, payment); });
}

}  // namespace plqb
