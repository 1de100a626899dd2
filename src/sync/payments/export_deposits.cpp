/*
 * Posts retainer deposits to QuickBooks as invoices with two lines, a charge and a payment item of
 * the same amount. Each entry point first looks at the row's link, then describes its way in a
 * DepositStyle and calls SendDeposit. That reads the deposit, builds the invoice, submits it and
 * stores the TxnID. The steps are kept apart because they fail differently: a deposit that is not
 * ready is skipped, one that cannot be built counts as refused, and an error raised while sending
 * fails the run.
 */
#include "sync/payments/export_deposits.h"

#include <fmt/core.h>

#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/common/retainer_items.h"
#include "sync/invoices/sources.h"
#include "sync/payments/export_add.h"
#include "ui/messages.h"

namespace plqb {
namespace {

/// Stands in place of the project of a retainer that is held for the client as a whole.
constexpr std::string_view kClientRetainer = "{CLIENT RETAINER}";

constexpr std::string_view kProcedure = "AddRetainerPayment()";

/// What the two ways do differently.
struct DepositStyle {
    const Channel& channel;
    // Takes the pay id as its one parameter, and has to yield a project's key or the client
    // marker.
    SqlLiteral<1> selectProject;
    Currency (*amountOf)(Connection& db, const Recordset& row);
    bool knowsOnlyRecentYears = false;
    // The SDK way gives a boolean and the qbXML way the text "0", hence a Value.
    Value notPending;
    std::string_view paymentItem;
    std::string_view amountElement;
    // Stays null on the way that has no older rows to link.
    void (*linkOlderRows)(Connection& db, std::string_view payId, std::string_view txnId) = nullptr;
};

struct Deposit {
    std::string payId;
    std::string ownerId;   ///< the host's project or client
    std::string customer;  ///< its link
    DateTime date;
    Currency amount;
    std::string reference;
};

Currency PaidAmount(Connection&, const Recordset& row) {
    return row["PayAmt"].Or(0).Money();
}

Currency PaidOrItemAmount(Connection& db, const Recordset& row) {
    // An amount that is missing or 0 on the payment itself is looked up among its items; without
    // one there either, it is 0.
    if (const Currency paid = PaidAmount(db, row); paid != 0) return paid;
    return db.Scalar(Sql{"SELECT amount FROM TRANSACTION_ITEMS WHERE trans_id = ?", row["PayID"]}).Or(0).Money();
}

void LinkOlderRows(Connection& db, std::string_view payId, std::string_view txnId) {
    LinkPaymentRow_QBXML(db, payId, txnId);
    db.Execute(Sql{"UPDATE TransactionTable SET QBLinkID = ? WHERE (PayID = ?);", txnId, payId});
}

std::string DepositorOf(Connection& db, const Recordset& row) {
    // The client in the older table comes first; the row's own is used only when that lookup finds
    // nothing.
    const std::string older =
        gf_GetSQLValue(db, Sql{"SELECT ClientID FROM TransactionTable WHERE (PayID = ?);", row.Text("PayID")});
    return older.empty() ? row.Text("ClientID") : older;
}

/// Nothing when the deposit cannot be posted, or not yet.
std::optional<Deposit> ReadDeposit(Connection& db, const Recordset& row, const DepositStyle& style) {
    Deposit deposit{.payId = row.Text("PayID"), .reference = row.Text("PayRef")};
    const std::string project = gf_GetSQLValue(db, Sql{style.selectProject, deposit.payId});
    const bool isClientLevel = project == kClientRetainer;
    deposit.ownerId = isClientLevel ? DepositorOf(db, row) : project;
    // A deposit without an owner is logged, while one whose owner has no link yet is passed over
    // silently below. Neither is changed in the host.
    if (deposit.ownerId.empty()) {
        LogPaymentFailure(deposit.payId);
        return std::nullopt;
    }

    // The owner's id can be a client's or a project's, so the lookup has to be told which.
    const LinkedEntity owner = isClientLevel ? LinkedEntity::Client : LinkedEntity::Project;
    deposit.customer = GetQBLinkIDForEntity(db, owner, deposit.ownerId);
    if (deposit.customer.empty()) return std::nullopt;

    // A missing date counts as today; the second `Date()` drops the time of day.
    deposit.date = row["PayDate"].Or(Now()).Date().Date();
    // Rounded before the sign is tested: -0.004 becomes 0 and goes out as a deposit of 0.00, while
    // -0.01 is not posted.
    deposit.amount = style.amountOf(db, row).Round(2, Halves::AwayFromZero);
    return deposit.amount < 0 ? std::nullopt : std::optional(std::move(deposit));
}

/// The British edition is given every day before 1990 as that day of 1901.
DateTime RecentOrEmptyYear(DateTime date) {
    // Only the year is replaced: 17 May 1989 becomes 17 May 1901. 29 February 1988 has no such day
    // in 1901, so an error is raised, which BuildInvoice shows, and the deposit counts as refused.
    DateTime::Fields fields = date.ToFields();
    if (fields.year >= 1990) return date;
    fields.year = 1901;
    if (const std::optional<DateTime> moved = DateTime::FromFields(fields)) return *moved;
    throw Error(errors::kTypeMismatch, "Type mismatch");
}

/// A reference that is too long loses its blanks before it loses its end.
void SetReference(RequestElement field, const std::string& reference) {
    // With a limit of 11, "Check 100 234" has 13 characters and goes as "Check100234", uncut. A
    // reference that fits keeps its blanks.
    field.SetCut(CharacterCount(reference) > field.GetMaxLength() ? Replace(reference, " ", "") : reference);
}

void FillInvoice(Connection& db, RequestElement invoice, const Deposit& deposit, const DepositStyle& style) {
    invoice["CustomerRef/ListID"].Set(deposit.customer);
    invoice["IsPending"].Set(style.notPending);
    invoice["TxnDate"].Set(style.knowsOnlyRecentYears ? RecentOrEmptyYear(deposit.date) : deposit.date);
    SetReference(invoice["RefNumber"], deposit.reference);

    // Both lines get the same amount with the same sign; only the item differs. It is referred to
    // by name, so it must exist in QuickBooks under exactly that name.
    const auto appendLine = [&](std::string_view item) {
        const RequestElement line = invoice.Append("InvoiceLineAdd");
        line["ItemRef/FullName"].Set(item);
        line[style.amountElement].Set(deposit.amount.ToFixed(2));
        return line;
    };
    // Kept, because only the charge line can get an account of its own below.
    const RequestElement charge = appendLine(kRetainerChargeItem);
    appendLine(style.paymentItem);

    const std::string account = GetQBProjectIncomeAccountID(db, deposit.ownerId, LineItemType::RetainerAmount);
    // Without an account the line is posted to the one set on the item.
    if (!account.empty()) charge["OverrideItemAccountRef/ListID"].Set(account);
}

/// Nothing when it cannot be made; the user has then been told, and QuickBooks has been sent nothing.
std::optional<MessageSet> BuildInvoice(Connection& db, const Deposit& deposit, const DepositStyle& style) {
    // Nothing is submitted inside this block, which is why an error caught here can be treated as
    // a plain refusal.
    try {
        MessageSet set = style.channel.newSet();
        FillInvoice(db, style.channel.appendAdd(set, "Invoice"), deposit, style);
        return set;
    } catch (const Error& error) {
        gp_ShowError(error, kProcedure);
        return std::nullopt;
    }
}

/// The TxnID of the deposit's invoice; empty when it was not posted, or it is not known whether it was.
std::string AddRetainerPayment(SendRun& run, const Deposit& deposit, const DepositStyle& style) {
    TheDesktop().SetPointer(Pointer::Hourglass);
    // Puts the pointer back on each way out, including the early returns.
    const ScopeExit restore([] { TheDesktop().SetPointer(Pointer::Default); });

    // A deposit that could not be put into words is a refusal like any other; one that went out and has no answer
    // may be in the books all the same, and that fails the run.
    const std::optional<MessageSet> invoice = BuildInvoice(run.db, deposit, style);
    if (!invoice) return {};
    try {
        const Response response = style.channel.submit(run, *invoice);
        if (response.IsOk()) return NewIdOf(response);
        // A missing answer has already been reported by the qbXML channel, so it gets no second
        // message here.
        if (response.statusCode != status::kNoAnswer) {
            Inform(fmt::format("\"{}\" : {}", kProcedure, QBErrorText(response)), "Error");
        }
    } catch (const Error& error) {
        gp_ShowError(error, kProcedure);
        // Besides being shown, the error is logged with the pay id, so that the payment can be
        // looked up in QuickBooks.
        LogError(std::string(kPaymentLogLead) + deposit.payId, error);
        run.Note(SyncStatus::Failed);
    }
    return {};
}

void SendDeposit(SendRun& run, const Recordset& row, const DepositStyle& style) {
    const std::optional<Deposit> deposit = ReadDeposit(run.db, row, style);
    if (!deposit) return;

    const std::string txnId = AddRetainerPayment(run, *deposit, style);
    // The user is asked whether to go on after every failure, in addition to any message that gave
    // the cause. The row stays without a link.
    if (txnId.empty()) {
        run.AskToContinue(
            "A Retainer Payment could not be sent to QuickBooks\r\n\r\nPlease contact your software vendor.");
        return;
    }
    // All tables are linked in one transaction, so the payment cannot end up linked in one and not
    // in another.
    LinkPayment(run.db, deposit->payId, txnId, [&] {
        LinkPaymentRow(run.db, deposit->payId, txnId);
        if (style.linkOlderRows != nullptr) style.linkOlderRows(run.db, deposit->payId, txnId);
    });
}

}  // namespace

void SendRetainerDepositToQB(SendRun& run, const Recordset& row) {
    // Checked against the invoice source because a deposit is posted as an invoice. Only a link
    // found absent lets the deposit go out, which keeps it from being posted twice.
    if (!CheckLink(run, kInvoiceSource, row.Text("QBLinkID")).IsAbsent()) return;
    // The UK edition turns on the rule for old years. The US edition gives each line an Amount;
    // the others give a Rate.
    SendDeposit(run, row,
                {.channel = kSdkChannel,
                 .selectProject = "SELECT Project_ID FROM [Transaction_TABLE] WHERE (trans_id = ?);",
                 .amountOf = PaidOrItemAmount,
                 .knowsOnlyRecentYears = g_strQBCountry == "UK",
                 .notPending = false,
                 .paymentItem = kRetainerPaymentItem,
                 .amountElement = g_strQBCountry == "US" ? "Amount" : "Rate"});
}

void SendRetainerDepositToQB_QBXML(SendRun& run, const Recordset& row) {
    // Any link that is not blank stops the deposit here; QuickBooks is not asked whether the
    // invoice still exists.
    if (!IsBlank(row.Text("QBLinkID"))) return;
    SendDeposit(run, row,
                {.channel = kQbxmlChannel,
                 .selectProject = "SELECT ProjectID FROM TransactionTable WHERE (PayID = ?);",
                 .amountOf = PaidAmount,
                 .notPending = "0",
                 .paymentItem = kRetainerPaymentItem_QBXML,
                 .amountElement = "Rate",
                 .linkOlderRows = LinkOlderRows});
}

}  // namespace plqb
