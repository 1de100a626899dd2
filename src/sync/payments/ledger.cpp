#include "sync/payments/ledger.h"

#include "services/settings.h"

namespace plqb {
namespace {

constexpr std::string_view kByApplication = "QBAPPLICATION";  // holds the TxnID
constexpr std::string_view kByTxnId = "QBPAYMENT";            // holds the application's key
constexpr std::string_view kImported = "QBRECEIVED";          // set for a payment that the import booked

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

void MarkImported(Connection& db, std::string_view txnId) {
    WriteTableSetting(db, kImported, txnId, "1");
}

HeldPayment HeldPaymentOf(Connection& db, std::string_view txnId) {
    // Each posting of an imported payment is a row linked to it with one item; the item of an application names the
    // invoice, and that of a payment applied to no invoice names none. The row of a payment that the host sent is
    // linked to the last of its applications, and those before are linked in the settings alone.
    Recordset items = db.Open(
        Sql{"SELECT Item.invoice_id, Item.amount, Item.flag_payment, Invoice.QBLinkID As InvoiceLink "
            "FROM (transaction_table Posting LEFT JOIN transaction_items Item ON Item.trans_id = Posting.trans_id) "
            "LEFT JOIN invoice Invoice ON Invoice.invoice_id = Item.invoice_id WHERE Posting.QBLinkID = ?",
            txnId});
    if (items.Eof()) {
        return {.extent = ReadTableSetting(db, kByTxnId, txnId).empty() ? HeldPayment::Extent::None
                                                                        : HeldPayment::Extent::Whole};
    }
    if (ReadTableSetting(db, kImported, txnId).empty()) return {.extent = HeldPayment::Extent::Whole};
    HeldPayment held{.extent = HeldPayment::Extent::Applications, .booksDiscounts = true};
    for (const Recordset& item : items) {
        if (item.IsNull("invoice_id")) return {.extent = HeldPayment::Extent::Whole};
        // A discount is posted as a credit, which is not marked as a payment.
        held.booked.push_back({.invoiceLink = item.Text("InvoiceLink"),
                               .amount = item["amount"].Or(0).Money(),
                               .isDiscount = item.IsNull("flag_payment")});
    }
    return held;
}

HeldPayment HeldPaymentOf_QBXML(Connection& db, std::string_view txnId) {
    // A payment that the host sent is linked by rows of its own, which were not entered by the import.
    const Recordset payment = db.Open(Sql{"SELECT PayID, PayEnteredBy, PayAmt FROM Payment WHERE QBLinkID = ?", txnId});
    if (payment.Eof()) {
        return {.extent =
                    HasLink(db, "TransactionTable", txnId) ? HeldPayment::Extent::Whole : HeldPayment::Extent::None};
    }
    if (payment.RecordCount() > 1 || payment.Text("PayEnteredBy") != kImportedBy) {
        return {.extent = HeldPayment::Extent::Whole};
    }
    HeldPayment held{
        .extent = HeldPayment::Extent::Applications, .amount = payment["PayAmt"], .payId = payment.Text("PayID")};
    for (const Recordset& application :
         db.Open(Sql{"SELECT TransactionInvNum, ProjectID, TransactionPayAmtApplied FROM TransactionTable "
                     "WHERE PayID = ?",
                     held.payId})) {
        held.booked.push_back({.invoiceNumber = application.Text("TransactionInvNum"),
                               .projectId = application.Text("ProjectID"),
                               .amount = application["TransactionPayAmtApplied"].Or(0).Money()});
    }
    return held;
}

}  // namespace plqb
