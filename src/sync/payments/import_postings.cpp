/*
 * Turns one received payment into pairs of pending rows, and moves the invoice and project totals
 * to match. Each entry point builds a `Posting`, fills it through the setters, saves it, and then
 * updates the totals with statements of their own. What remains of an invoice is read before those
 * updates, so the balance on the posting is the one after it. Nothing here opens a transaction, so
 * the caller must hold one around the postings. `HeldPaymentOf` later reads these rows back, and
 * tells applications, discounts and unapplied payments apart by the item's `invoice_id` and
 * `flag_payment`.
 */
#include "sync/payments/import_postings.h"

#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/state.h"

namespace plqb {
namespace {

/// The two rows of a posting, pending, with what all postings have in common.
struct Posting {
    // Sets the defaults that the later setters build on or replace, so those must run after it and
    // before `Save`.
    Posting(Connection& db, const ReceivedPayment& payment, const std::string& projectId, Currency amount)
        : transaction(db.NewRow("transaction_table")), item(db.NewRow("transaction_items")) {
        const Recordset contact =
            db.Open(Sql{"SELECT contact_name FROM contact WHERE contact_id = ?", payment.contactId});
        const Recordset project =
            db.Open(Sql{"SELECT project_number, project_name FROM project WHERE project_id = ?", projectId});

        // The list is built once, so both rows get the same `trans_id`. `HeldPaymentOf` joins an
        // item to its transaction by it; a second `NewGUID()` would part them.
        SetBoth({{"trans_id", NewGUID()},
                 {"project_id", projectId},
                 {"qz_client_id", 1},
                 {"create_date", payment.date},
                 {"amount", amount}});
        // Only the transaction row carries the payment's link. `HeldPaymentOf` searches by it, and
        // would take the payment for one not yet booked if it were left out.
        transaction.Set({{"QBLinkID", IdOf(payment.record)},
                         {"contact_id", payment.contactId},
                         {"clc_contact_name", Cut{contact.Text("contact_name")}}});
        transaction.SetCutIfPresent("clc_project_number", NullIfEmpty(project.Text("project_number")));
        transaction.SetCutIfPresent("clc_project_name", NullIfEmpty(project.Text("project_name")));
        // The account fields start out empty, and stay so on the item when `SetInvoice` finds no
        // account or is not called.
        item.Set({{"transaction_item_id", NewGUID()}, {"account_code", ""}, {"account_text", ""}});
        SetDate(payment.date);
    }

    void SetBoth(Assignments columns) {
        transaction.Set(columns);
        item.Set(columns);
    }

    void SetDate(DateTime date) {
        transaction.Set("transaction_date", date);
        item.Set("tran_item_date", date);
    }

    void SetKind(std::string_view kind) {
        transaction.Set("clc_transaction_type", kind);
        item.Set("trans_type", kind);
    }

    /// Ties it to the invoice, and to the account of what comes from QuickBooks if the host has one.
    void SetInvoice(Connection& db, const PaidInvoice& invoice) {
        // Set ahead of the account lookup, which may return early. An item without an invoice
        // reads as a payment applied to none, and then nothing more would be booked of that
        // payment.
        item.Set("invoice_id", invoice.invoiceId);
        const Recordset account = db.Open(Sql{"SELECT account_code_id, name FROM account_code WHERE code = 'FROMQB:'"});
        if (account.Eof()) return;
        SetBoth({{"account_code", account.Text("account_code_id")}});
        transaction.Set("account_name", account.Text("name"));
        item.Set("account_text", account.Text("name"));
    }

    /// As money that has come in, and has nothing to do with a retainer.
    void SetReceivedBy(std::string_view userId) {
        // On the item, `flag_payment` makes `HeldPaymentOf` count the posting as an application; a
        // null there means a discount.
        SetBoth({{"flag_payment", 1}, {"flag_retainer", kNull}, {"created_by_id", userId}});
        transaction.Set({{"flag_payment_to_retainer", kNull},
                         {"flag_payment_from_retainer", kNull},
                         {"clc_amount_remaining", 0},
                         {"clc_retainer_balance", 0},
                         {"modified_by_id", userId},
                         {"modify_date", TodayUTC()}});
        item.Set({{"flag_retainer_payment_to", kNull}, {"contact_id", kNull}});
    }

    void Save() {
        transaction.Update();
        item.Update();
    }

    Recordset transaction;
    Recordset item;
};

/// What is left of the invoice once that much more is settled; nothing when the host does not know.
std::optional<Currency> RemainingAfter(Connection& db, const PaidInvoice& invoice, Currency settled) {
    // Has to be read before the invoice is updated, or the settled amount would come off twice.
    // With 100 remaining and 40 settled, the result is 60.
    const Value remaining =
        db.Scalar(Sql{"SELECT invoice_remaining FROM invoice WHERE invoice_id = ?", invoice.invoiceId});
    return remaining.IsNull() ? std::nullopt : std::optional(remaining.Money() - settled);
}

void AddToInvoicePaid(Connection& db, const PaidInvoice& invoice, Currency amount) {
    // In SQL, NULL plus an amount is NULL, so a total that was never written has to count as 0 for
    // the amount to register.
    db.Execute(Sql{"UPDATE invoice SET invoice_paid = ISNULL(invoice_paid, 0) + ? WHERE invoice_id = ?", amount,
                   invoice.invoiceId});
}

// The balance falls by what the paid total gains: with a balance of 500 and 100 paid, an amount of
// 40 leaves 460 and 140.
void AddToProjectPaid(Connection& db, const std::string& projectId, Currency amount) {
    db.Execute(
        Sql{"UPDATE project SET clc_t_project_balance = ISNULL(clc_t_project_balance, 0) - ?, "
            "clc_t_paid = ISNULL(clc_t_paid, 0) + ? WHERE project_id = ?",
            amount, amount, projectId});
}

}  // namespace

// Does not call `SetReceivedBy`, and so sets no `flag_payment`: that is how the posting is later
// recognised as a discount rather than an application.
void PostDiscountCredit(Connection& db, const ReceivedPayment& payment, const PaidInvoice& invoice) {
    const std::optional<Currency> remaining = RemainingAfter(db, invoice, invoice.discount);

    Posting posting(db, payment, invoice.projectId, invoice.discount);
    posting.SetKind("Credit");
    posting.SetInvoice(db, invoice);
    posting.SetBoth({{"clc_credit", invoice.discount}, {"flag_credit", 1}});
    posting.transaction.Set("modify_date", NowUTC());
    posting.transaction.SetCutIfPresent("notes", payment.record.Get("Memo"));
    if (remaining) posting.transaction.Set("clc_account_balance", *remaining);
    posting.Save();

    AddToInvoicePaid(db, invoice, invoice.discount);
    // A remaining amount that is not known stays so here, while `PostApplication` counts it from
    // 0.
    if (remaining) {
        db.Execute(Sql{"UPDATE invoice SET invoice_remaining = ?, clc_balance_due = ? WHERE invoice_id = ?", *remaining,
                       *remaining, invoice.invoiceId});
    }
    AddToProjectPaid(db, invoice.projectId, invoice.discount);
}

// With 100 remaining and 40 applied, a check gives `paid` 40, a payment of 40, a credit of 0 and
// 60 remaining. By the method "Credit", `paid` is 0, the payment 0, the credit 40, and 100 still
// remain; the project gets the 40 in both cases.
void PostApplication(Connection& db, const ReceivedPayment& payment, const PaidInvoice& invoice) {
    // What is paid by the method "Credit" counts for the project, and leaves the invoice open.
    const bool isCredit = EqualsNoCase(payment.record.Text("PaymentMethodRef/FullName"), "Credit");
    const Currency paid = isCredit ? Currency() : invoice.amount;
    const std::optional<Currency> remaining = RemainingAfter(db, invoice, paid);

    Posting posting(db, payment, invoice.projectId, invoice.amount);
    posting.SetKind(isCredit ? "Credit" : "Payment");
    posting.SetInvoice(db, invoice);
    // Replaces the payment's date that the constructor put on both rows; `create_date` keeps it.
    posting.SetDate(invoice.date);
    posting.SetReceivedBy(kDefaultKey);
    // Payment and credit add up to the applied amount. The `amount` column holds all of it either
    // way, and is what a later fetch compares with the application in QuickBooks.
    posting.SetBoth({{"clc_payment", paid},
                     {"clc_credit", invoice.amount - paid},
                     {"clc_retainer", 0},
                     {"flag_credit", isCredit ? Value(1) : Value()}});
    if (remaining) posting.transaction.Set("clc_account_balance", *remaining);
    posting.Save();

    AddToInvoicePaid(db, invoice, paid);
    db.Execute(
        Sql{"UPDATE invoice SET invoice_remaining = ISNULL(invoice_remaining, 0) - ?, "
            "clc_balance_due = ISNULL(clc_balance_due, 0) - ? WHERE invoice_id = ?",
            paid, paid, invoice.invoiceId});
    AddToProjectPaid(db, invoice.projectId, invoice.amount);
    // Where the remaining amount was null, the update above counted from 0 and stored `-paid`, so
    // the same value is tested here.
    if (remaining.value_or(-paid) == 0) {
        db.Execute(Sql{"UPDATE invoice SET flag_fully_paid = 1 WHERE invoice_id = ?", invoice.invoiceId});
    }
}

// Without a total there is nothing to book, and no row is written. Otherwise the item names no
// invoice, which makes `HeldPaymentOf` report the payment as held whole.
void PostUnappliedPayment(Connection& db, const ReceivedPayment& payment) {
    if (!payment.record.Has("TotalAmount")) return;
    const Currency total = payment.record.Get("TotalAmount").Money();

    Posting posting(db, payment, payment.projectId, total);
    posting.SetReceivedBy(g_strSyncUserID);
    posting.SetBoth({{"clc_payment", total}, {"clc_credit", kNull}, {"clc_retainer", kNull}, {"flag_credit", kNull}});
    // The two rows differ in kind here, so `SetKind` does not serve. With no invoice to set it
    // against, the money is a negative balance: 50 received gives -50.
    posting.transaction.Set({{"clc_transaction_type", "Payment"},
                             {"clc_account_balance", -total},
                             {"credit_amount", kNull},
                             {"retainer_amount", kNull}});
    posting.item.Set({{"trans_type", "Overpayment"}, {"invoice_id", kNull}});
    posting.Save();

    AddToProjectPaid(db, payment.projectId, total);
    // The accrued profit gains nothing and is only turned from NULL into 0; the cash profit gains
    // the whole total.
    db.Execute(
        Sql{"UPDATE project SET clc_t_profit_accrued = ISNULL(clc_t_profit_accrued, 0), "
            "clc_t_profit_cash = ISNULL(clc_t_profit_cash, 0) + ? WHERE project_id = ?",
            total, payment.projectId});
}

}  // namespace plqb
