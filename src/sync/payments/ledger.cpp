#include "sync/payments/ledger.h"

#include <algorithm>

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

bool HeldPayment::HasBooked(std::string_view invoice) const {
    return std::ranges::find(invoices, invoice) != invoices.end();
}

HeldPayment HeldPaymentOf(Connection& db, std::string_view txnId) {
    // Each posting of an imported payment is a row linked to it with one item; the item of an application names the
    // invoice, and that of a payment applied to no invoice names none. The row of a payment that the host sent holds
    // an item for each invoice that it pays.
    Recordset items =
        db.Open(Sql{"SELECT Item.invoice_id FROM transaction_table Posting LEFT JOIN transaction_items Item "
                    "ON Item.trans_id = Posting.trans_id WHERE Posting.QBLinkID = ?",
                    txnId});
    if (items.Eof()) {
        return {.extent = ReadTableSetting(db, kByTxnId, txnId).empty() ? HeldPayment::Extent::None
                                                                        : HeldPayment::Extent::Whole};
    }
    HeldPayment held{.extent = HeldPayment::Extent::Applications};
    for (const Recordset& item : items) {
        if (item.IsNull("invoice_id")) return {.extent = HeldPayment::Extent::Whole};
        held.invoices.push_back(item.Text("invoice_id"));
    }
    return held;
}

HeldPayment HeldPaymentOf_QBXML(Connection& db, std::string_view txnId) {
    // A payment that the host sent is linked by rows of its own, which were not entered by the import.
    const Recordset payment = db.Open(Sql{"SELECT PayID, PayEnteredBy FROM Payment WHERE QBLinkID = ?", txnId});
    if (payment.Eof()) {
        return {.extent =
                    HasLink(db, "TransactionTable", txnId) ? HeldPayment::Extent::Whole : HeldPayment::Extent::None};
    }
    if (payment.RecordCount() > 1 || payment.Text("PayEnteredBy") != kImportedBy) {
        return {.extent = HeldPayment::Extent::Whole};
    }
    HeldPayment held{.extent = HeldPayment::Extent::Applications, .payId = payment.Text("PayID")};
    for (const Recordset& application :
         db.Open(Sql{"SELECT TransactionInvNum FROM TransactionTable WHERE PayID = ?", held.payId})) {
        held.invoices.push_back(application.Text("TransactionInvNum"));
    }
    return held;
}

}  // namespace plqb
