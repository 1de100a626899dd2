#include "sync/payments/ledger.h"

#include "services/settings.h"

namespace plqb {
namespace {

constexpr std::string_view kByApplication = "QBAPPLICATION";  // holds the TxnID
constexpr std::string_view kByTxnId = "QBPAYMENT";            // holds the application's key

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

}  // namespace plqb
