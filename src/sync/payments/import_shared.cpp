/*
 * Holds the steps that the payment imports share: the settings of their loop, the wait for failed
 * invoices, the choice of applications still to be booked, and the lookups of projects and invoice
 * dates. The core is `UnbookedApplications`, which pairs each posting that the host holds with an
 * application in QuickBooks, and gives back the unpaired ones only if every posting found its
 * pair. The caller supplies the test of whether posting and application share an invoice, because
 * the two table layouts identify invoices differently. Nothing is kept between calls.
 */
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

// A missing amount counts as 0, as it does when the ledger reads the postings, so the two sides
// can be compared.
Currency BookedAmountOf(const Element& application, bool isDiscount) {
    return application.Get(isDiscount ? "DiscountAmount" : "Amount").Or(0).Money();
}

/// Where the host keeps no amount of the payment, any amount does.
bool HasKeptAmount(const HeldPayment& held, const Element& payment) {
    // An empty `payId` means the current tables, whose ledger fills in no amount to compare. In
    // the older ones, two missing totals agree, and a missing one differs from any amount, even 0.
    if (held.payId.empty()) return true;
    const Value total = NullIfEmpty(payment.Text("TotalAmount"));
    if (held.amount.IsNull() || total.IsNull()) return held.amount.IsNull() == total.IsNull();
    return held.amount.Money() == total.Money();
}

/// The first application not yet taken that the posting can have been made of.
std::optional<std::size_t> MadeOf(const BookedApplication& booked, const std::vector<Element>& applications,
                                  const std::vector<bool>& taken, const IsBookedOn& isOn) {
    for (std::size_t index = 0; index < applications.size(); ++index) {
        // Skipping what is taken lets two equal postings on one invoice claim two different
        // applications; otherwise the second would seem unbooked.
        if (taken[index] || BookedAmountOf(applications[index], booked.isDiscount) != booked.amount) continue;
        if (isOn(booked, applications[index])) return index;
    }
    return std::nullopt;
}

/// Which of the applications the postings were made of, each application paid and discounted once at most; nothing
/// when a posting was made of none of them.
std::optional<std::vector<bool>> MatchPostings(const HeldPayment& held, const std::vector<Element>& applications,
                                               const IsBookedOn& isOn) {
    // Payments and discounts are tracked apart, since one application can have both. An
    // application of 95 with a discount of 5, booked as postings of 95 and 5, marks index 0 in
    // both lists. With no postings, both stay false and every application counts as unbooked.
    std::vector<bool> paid(applications.size()), discounted(applications.size());
    for (const BookedApplication& booked : held.booked) {
        std::vector<bool>& taken = booked.isDiscount ? discounted : paid;
        const std::optional<std::size_t> index = MadeOf(booked, applications, taken, isOn);
        if (!index) return std::nullopt;
        taken[*index] = true;
    }
    // A discount that QuickBooks added to a booked application is a change of it, as one changed or removed is.
    for (std::size_t index = 0; held.booksDiscounts && index < applications.size(); ++index) {
        if (paid[index] && !discounted[index] && BookedAmountOf(applications[index], true) != 0) return std::nullopt;
    }
    return paid;
}

Value DateOrNull(Connection& db, const Sql& query) {
    // A failed read gives the same Null as an invoice not found, so a date that cannot be read
    // does not stop the payment.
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

// The first failed invoice ends the check. An invoice that is merely not held, without a failed
// import, does not raise. Call this before writing anything of the payment.
void WaitForInvoices(const Element& payment) {
    for (const Element& application : payment.Children("AppliedToTxnRet")) {
        if (!ImportFailed(application.Text("TxnID"))) continue;
        throw ImportWaits{
            fmt::format("{}. Payment {} waits for a later fetch, because invoice {} could not be "
                        "transferred.",
                        LogLeadOf(payment), IdOf(payment), application.Text("RefNumber"))};
    }
}

// Say QuickBooks applies 60 to invoice A and 40 to invoice B, and the host has booked the 60. Then
// B is returned. If A now stands at 70, the posting of 60 has no pair, and the result is empty: B
// is not booked either.
std::vector<Element> UnbookedApplications(const HeldPayment& held, const Element& payment, const IsBookedOn& isOn) {
    const std::vector<Element> applications = payment.Children("AppliedToTxnRet");
    const std::optional<std::vector<bool>> paid = MatchPostings(held, applications, isOn);
    // `paid` is tested first, and is only dereferenced below once it is known to hold a list.
    if (!paid || !HasKeptAmount(held, payment)) {
        WriteLog(
            fmt::format("{}. Payment {} was passed over, because what the host booked of it was changed in "
                        "QuickBooks since.",
                        LogLeadOf(payment), IdOf(payment)));
        return {};
    }
    std::vector<Element> unbooked;
    for (std::size_t index = 0; index < applications.size(); ++index) {
        if (!(*paid)[index]) unbooked.push_back(applications[index]);
    }
    return unbooked;
}

// `selectProject` must take the payer's link as its one parameter; it is passed in because the
// project table differs between the layouts. The pull has to come first, as the lookup reads what
// it brought in.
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
    // `PayID IS NULL` leaves out the application rows. They carry the same project and number, and
    // their `InvoiceDate` may be a payment's date, which could otherwise pass for the invoice's.
    return DateOrNull(db, Sql{"SELECT MIN(InvoiceDate) FROM TransactionTable WHERE ProjectID = ? "
                              "AND TransactionInvNum = ? AND PayID IS NULL;",
                              projectId, invoiceNumber});
}

}  // namespace plqb
