/*
 * Carries a payment over to the invoices and credit memos it touches, or takes it back from the
 * invoices. Both entry points edit the copies in a Changes object and call Commit last, so a
 * Refusal thrown on the way leaves the store as it was. Apply handles one application: it spends
 * the credits, checks the sum, settles the invoice and fills in the application's defaults.
 */
#include "sandbox/company/payments.h"

#include <map>

#include "sandbox/company/refusal.h"

namespace plqb::sandbox::qb {
namespace {

/// The other records that a payment changes, held back until all is accepted.
class Changes {
public:
    explicit Changes(Store& store) : m_store(store) {}

    Node& Of(const Entry& entry) {
        // One entry has one working copy, so a second application to an invoice sees the balance
        // that the first one left. A std::map keeps its elements in place, so references given out
        // stay good while others are added.
        auto found = m_records.find(&entry);
        if (found == m_records.end()) found = m_records.emplace(&entry, m_store.Read(entry)).first;
        return found->second;
    }

    void Commit() {
        for (auto& [entry, record] : m_records) {
            m_store.Touch(record);
            m_store.Put(*entry->kind, std::move(record));
        }
    }

private:
    Store& m_store;
    std::map<const Entry*, Node> m_records;
};

Currency SettledBy(const Node& application) {
    return application.Money("Amount") + application.Money("DiscountAmount");
}

// A negative amount opens the invoice again: settling 100 of 100 leaves 0 and IsPaid true, and
// settling -100 after that gives 100 and false.
void Settle(Node& invoice, Currency amount) {
    invoice.Set("AppliedAmount", invoice.Money("AppliedAmount") - amount);
    invoice.Set("BalanceRemaining", invoice.Money("BalanceRemaining") - amount);
    invoice.Set("IsPaid", invoice.Money("BalanceRemaining") <= 0);
}

void RequireWithin(Currency amount, Currency limit, std::string_view field) {
    if (amount < 0 || amount > limit) throw Refusal(status::kInvalidFieldValue, amount.ToFixed(2), field);
}

Currency UseCredits(const Store& store, Changes& changes, Node& application) {
    Currency used;
    for (const Node& credit : application.children) {
        if (credit.Name() != "SetCredit") continue;
        Node& memo = changes.Of(Existing(store, "CreditMemo", credit.Text("CreditTxnID")));
        RequireWithin(credit.Money("AppliedAmount"), memo.Money("CreditRemaining"), "credit amount");
        // The copy is lowered at once, so a memo may be named twice: with 50 left, credits of 30
        // and 30 fail on the second, as 20 remain.
        memo.Set("CreditRemaining", memo.Money("CreditRemaining") - credit.Money("AppliedAmount"));
        used += credit.Money("AppliedAmount");
    }
    // Removal waits for the end of the loop, which walks these same children.
    application.Remove("SetCredit");
    return used;
}

/// `payer` is empty when the application is taken on trust.
void Apply(const Store& store, Changes& changes, Node& application, const std::string& payer) {
    const std::string id = application.Text("TxnID");
    if (payer.empty() && store.ById("Invoice", id) == nullptr) return;

    Node& invoice = changes.Of(Existing(store, "Invoice", id));
    const Currency settled = SettledBy(application) + UseCredits(store, changes, application);
    if (!payer.empty()) {
        // QuickBooks looks among the open invoices of the payer and its jobs only.
        if (!store.IsWithin(invoice.Text("CustomerRef/ListID"), payer)) throw Refusal(status::kObjectNotFound, id);
        RequireWithin(settled, invoice.Money("BalanceRemaining"), "payment amount");
    }
    Settle(invoice, settled);
    application.Default("TxnType", "Invoice");
    application.Default("Amount", 0);
    // BalanceRemaining is read after Settle, so for an invoice of 100 that gets 60 the default is
    // 40.
    for (const auto* name : {"TxnDate", "RefNumber", "BalanceRemaining"}) application.Default(name, invoice.Text(name));
}

}  // namespace

void ApplyPayment(Store& store, Node& payment, Source source) {
    const bool isJudged = source == Source::Request;
    const std::string payer = isJudged ? payment.Text("CustomerRef/ListID") : "";
    Changes changes(store);
    Currency applied;
    for (Node& application : payment.children) {
        if (!application.rule->repeats) continue;
        Apply(store, changes, application, payer);
        applied += application.Money("Amount");
    }
    // A request without a total gets 0, so applying 50 is refused below; a trusted payment gets
    // the sum of its applications.
    payment.Default("TotalAmount", isJudged ? 0 : applied);
    // Only Amount counts against the total; discounts and credits settle invoices without using
    // the payment's money.
    if (isJudged) RequireWithin(applied, payment.Money("TotalAmount"), "payment amount");
    payment.Default("UnusedPayment", payment.Money("TotalAmount") - applied);
    changes.Commit();
}

void UnapplyPayment(Store& store, const Node& record) {
    Changes changes(store);
    for (const Node& application : record.children) {
        if (application.Name() != "AppliedToTxnRet") continue;
        const Entry* invoice = store.ById("Invoice", application.Text("TxnID"));
        if (invoice != nullptr) Settle(changes.Of(*invoice), -SettledBy(application));
    }
    changes.Commit();
}

}  // namespace plqb::sandbox::qb
