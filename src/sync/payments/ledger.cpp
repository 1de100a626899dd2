#include "sync/payments/ledger.h"

#include <fmt/core.h>

#include "services/settings.h"
#include "sync/common/retainer_items.h"

namespace plqb {
namespace {

constexpr std::string_view kByApplication = "QBAPPLICATION";  // holds the TxnID
constexpr std::string_view kByTxnId = "QBPAYMENT";            // holds the application's key
constexpr std::string_view kInDoubt = "QBSENDING";            // by fingerprint; holds the payment's key

bool HasLink(Connection& db, SqlName table, std::string_view txnId) {
    return db.Exists("SELECT QBLinkID FROM " + Sql{table} + Sql{" WHERE QBLinkID = ?", txnId});
}

}  // namespace

std::string LinkOfApplication(Connection& db, std::string_view applicationId) {
    return ReadTableSetting(db, kByApplication, applicationId);
}

void SaveLinkOfApplication(Connection& db, std::string_view applicationId, std::string_view txnId) {
    WriteTableSetting(db, kByApplication, applicationId, txnId);
    WriteTableSetting(db, kByTxnId, txnId, applicationId);
}

bool HostHasPayment(Connection& db, std::string_view txnId) {
    return HasLink(db, "transaction_table", txnId) || !ReadTableSetting(db, kByTxnId, txnId).empty();
}

bool HostHasPayment_QBXML(Connection& db, std::string_view txnId) {
    return HasLink(db, "TransactionTable", txnId) || HasLink(db, "Payment", txnId);
}

std::string Fingerprint::Text() const {
    return fmt::format("{}_{}_{}", subject, day.ToIsoDate(), amount.ToFixed(2));
}

std::optional<Fingerprint> FingerprintOfPayment(const Element& payment) {
    if (payment.Children("AppliedToTxnRet").size() != 1 || !payment.Has("TxnDate")) return std::nullopt;
    const Element paid = payment["AppliedToTxnRet"];
    return Fingerprint{paid.Text("TxnID"), payment.Get("TxnDate").Date(),
                       paid.Get("Amount").Or(0).Money() + paid.Get("DiscountAmount").Or(0).Money()};
}

std::optional<Fingerprint> FingerprintOfDeposit(const Element& invoice) {
    const Element charge = invoice["InvoiceLineRet"];
    if (charge.Text("ItemRef/FullName") != kRetainerChargeItem || !invoice.Has("TxnDate")) return std::nullopt;
    return Fingerprint{invoice.Text("CustomerRef/ListID"), invoice.Get("TxnDate").Date(),
                       charge.Get("Amount").Or(0).Money()};
}

bool IsInDoubt(Connection& db, const Fingerprint& add) {
    return !ReadTableSetting(db, kInDoubt, add.Text()).empty();
}

void BeginDoubt(Connection& db, const Fingerprint& add, std::string_view payId) {
    WriteTableSetting(db, kInDoubt, add.Text(), payId);
}

void EndDoubt(Connection& db, const Fingerprint& add) {
    DeleteTableSetting(db, kInDoubt, add.Text());
}

bool AwaitsItsLink(Connection& db, const Element& payment) {
    const std::optional<Fingerprint> fingerprint = FingerprintOfPayment(payment);
    return fingerprint && IsInDoubt(db, *fingerprint);
}

}  // namespace plqb
