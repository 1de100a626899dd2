#include <fmt/core.h>

#include <unordered_map>

#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/list_lookups.h"
#include "services/placeholders.h"
#include "services/state.h"
#include "sync/common/phases.h"
#include "sync/invoices/import_sales.h"
#include "sync/invoices/invoice_import.h"

namespace plqb::sales {
namespace {

/// Whatever terms the invoice has in QuickBooks.
constexpr std::chrono::days kTimeToPay{30};

/// Also those of payments: they arrive with the payments' own import.
constexpr std::string_view kZeroColumns[] = {
    "credit_payment",   "Expense_Markup_Amount", "interest",      "retainer_payment_from", "retainer_payment_to",
    "payment_received", "previous_balance",      "refund_amount", "retainer_balance",      "retainer_refund",
    "tax_amount2",      "invoice_paid",          "time_amount",   "clc_total_adjustments"};

/// What an invoice keeps of its project's `project_bill` row.
// clang-format off
constexpr std::string_view kBillingOptions[] = {
    "project_id", "charge_status", "flag_compound_interest", "interest_rate", "interest_terms", "last_invoice_amount",
    "last_invoice_date", "last_invoice_no", "payment_terms", "previous_balance", "project_balance_adjustment",
    "invoice_method", "flag_cap", "hourly_cap_amount", "adjustment_type", "adjustment_by", "adjustment_amount",
    "adjustment_apply_to", "adjustment_description", "expense_markup_by", "expense_markup_amount",
    "show_optional_report", "flag_include_statement", "flag_show_retainer", "invoice_report", "flag_invoice_msg_top",
    "tax_rate1", "tax_rate2", "unit_cost_size", "unit_cost_rate", "unit_cost_units", "tax_method", "tax_rate_time",
    "tax_rate_exp", "flag_invoice_time", "flag_invoice_time_showrate", "flag_invoice_exp", "flag_invoice_time_showhrs",
    "invoice_time_method", "invoice_exp_method", "invoice_summarize_by", "flag_invoice_exp_qtyrate",
    "flag_show_fee_calc", "invoice_balance_due", "dsedpe_rate", "dsedpe_type", "poc_value", "poc_percent",
    "poc_fees_clc", "invoice_output"};
// clang-format on

/// Whom an invoice is made out to, and for what.
struct Debtor {
    ProjectPhase place;
    Value projectNumber, projectName;
    Value contactId, contactName;
};

/// Nothing when the host has no phase for the customer or job, or the project no client. Raises when the project or
/// the client is named but gone.
std::optional<Debtor> FindDebtor(Connection& db, const Element& customer) {
    const std::optional<ProjectPhase> place = MatchPhase(db, customer);
    if (!place) return std::nullopt;

    const Recordset project = db.Open(
        Sql{"SELECT contact_id, project_number, project_name FROM project WHERE project_id = ?", place->projectId});
    if (project.IsNull("contact_id")) return std::nullopt;

    const Recordset client =
        db.Open(Sql{"SELECT contact_name FROM contact WHERE contact_id = ?", project["contact_id"]});
    return Debtor{.place = *place,
                  .projectNumber = project["project_number"],
                  .projectName = project["project_name"],
                  .contactId = project["contact_id"],
                  .contactName = client["contact_name"]};
}

void FillDefaults(Recordset& row) {
    for (const std::string_view column : kZeroColumns) row.Set(column, 0);
    row.Set({{"qz_client_id", 1},
             {"flag_finalized", 1},
             {"invoice_method", "Stipulated Sum"},
             {"payment_terms", kImportedPaymentTerms},
             {"terms", kDefaultKey},
             {"user_id", g_strSyncUserID},
             {"created_by_id", g_strSyncUserID},
             {"modified_by_id", g_strSyncUserID}});
}

void FillDebtor(Recordset& row, const Debtor& debtor) {
    row.Set({{"contact_id", debtor.contactId},
             {"clc_contact_name", debtor.contactName},
             {"project_id", debtor.place.projectId},
             {"project_number", debtor.projectNumber},
             {"clc_project_number", debtor.projectNumber},
             {"clc_project_name", debtor.projectName},
             {"clc_project_name_full", debtor.projectNumber.Text() + ':' + debtor.projectName.Text()}});
}

void FillDates(Recordset& row, const Element& invoice) {
    if (const std::optional<DateTime> created = DayCreated(invoice)) {
        row.Set({{"create_date", *created}, {"clc_due_date", *created + kTimeToPay}});
    }
    const DateTime date = DateOf(invoice);
    row.Set({{"invoice_date", date}, {"cutoff_date", date}, {"remit_date", date}, {"modify_date", NowUTC().Date()}});
}

/// The one line stands on the project's first phase, which need not be the one whose totals move.
void AddLineItem(Connection& db, const std::string& invoiceId, const std::string& projectId, Currency subtotal) {
    const Value phase =
        db.Scalar(Sql{"SELECT TOP 1 project_phase_id FROM project_phase WHERE project_id = ?", projectId});
    db.Insert("invoice_lineitems", {{"invoice_lineitem_id", NewGUID()},
                                    {"project_id", projectId},
                                    {"invoice_id", invoiceId},
                                    {"qz_client_id", 1},
                                    {"project_phase_id", phase},
                                    {"flag_cap", 1},
                                    {"amount", subtotal},
                                    {"flag_show_on_invoice", 1}});
}

/// Filled but not yet saved. Raises when the project has no billing options.
Recordset NewOptionsRow(Connection& db, const std::string& invoiceId, const std::string& projectId) {
    const Recordset billing = db.Open(Sql{"SELECT TOP 1 * FROM project_bill WHERE project_id = ?", projectId});
    Recordset options = db.NewRow("invoice_options");
    options.Set({{"invoice_options_id", NewGUID()}, {"invoice_id", invoiceId}, {"qz_client_id", 1}});
    for (const std::string_view column : kBillingOptions) options.Set(column, billing[column]);
    return options;
}

/// One run.
class InvoiceImporter {
public:
    InvoiceImporter(Connection& db, SubtotalItems subtotalItems)
        : m_db(db), m_subtotalItems(std::move(subtotalItems)) {}

    void Import(const Element& invoice) {
        if (!IsIssued(invoice)) return;
        const std::optional<Debtor> debtor = FindDebtor(m_db, invoice["CustomerRef"]);
        if (!debtor || IsInHost(invoice)) return;
        WaitForItems(invoice);
        Add(invoice, *debtor);
    }

private:
    enum class ItemKind { Service, Expense, Unknown };

    /// A retainer deposit goes to QuickBooks as an invoice, and its payment row keeps the link.
    bool IsInHost(const Element& invoice) {
        return HasLink(m_db, "invoice", IdOf(invoice)) || HasLink(m_db, "transaction_table", IdOf(invoice));
    }

    void Add(const Element& invoice, const Debtor& debtor) {
        const std::string invoiceId = NewGUID();
        const std::string& projectId = debtor.place.projectId;
        const Currency subtotal = AmountAt(invoice, "Subtotal").value_or(0);
        const Currency tax = invoice.Has("BalanceRemaining") ? TaxOf(invoice) : 0;
        const Currency total = subtotal + tax;
        Currency& invoiced = InvoicedSoFar(projectId);

        Recordset options = NewOptionsRow(m_db, invoiceId, projectId);
        Recordset row = m_db.NewRow("invoice");
        FillDefaults(row);
        FillDebtor(row, debtor);
        FillDates(row, invoice);
        FillNumber(row, invoice.Text("RefNumber"));
        if (invoice.Has("Subtotal")) FillServicesAndExpenses(row, invoice);
        row.Set({{"invoice_id", invoiceId},
                 {"QBLinkID", IdOf(invoice)},
                 {"account_balance", invoiced + subtotal},
                 {"invoice_amount", total},
                 {"invoice_remaining", total},
                 {"clc_balance_due", total},
                 {"tax_amount1", tax},
                 {"clc_total_tax", tax}});

        Transaction transaction(m_db);
        row.Update();
        AddLineItem(m_db, invoiceId, projectId, subtotal);
        options.Update();
        UpdateProjectInvoiceTotals(m_db, debtor.place, subtotal, total);
        transaction.Commit();
        invoiced += total;
    }

    /// A number that is taken gets the count of the run's collisions before it, as often as it takes: 482, 1-482,
    /// 2-1-482. What is too long loses its start, but never the latest count.
    void FillNumber(Recordset& row, const std::string& refNumber) {
        const auto width = static_cast<std::size_t>(row.DefinedSize("invoice_number"));
        std::string number = refNumber;
        FirstFreeValue(m_db, "SELECT TOP 1 invoice_id FROM invoice WHERE invoice_number = ?", [&](int attempt) {
            const std::string prefix = attempt == 0 ? "" : fmt::format("{}-", ++m_collisions);
            return number = prefix + Right(number, width - std::min(width, prefix.size()));
        });
        row.Set({{"invoice_number", number}, {"invoice_filename", number + ".pdf"}});
    }

    /// Groups, and lines of items that the host does not know, count in neither.
    void FillServicesAndExpenses(Recordset& row, const Element& invoice) {
        Currency services, expenses;
        for (const Element& line : invoice.Children("InvoiceLineRet")) {
            if (m_subtotalItems.IsSubtotal(line)) continue;
            const ItemKind kind = KindOf(line.Text("ItemRef/ListID"));
            if (kind == ItemKind::Unknown) continue;
            (kind == ItemKind::Service ? services : expenses) += AmountAt(line, "Amount").value_or(0);
        }
        row.Set({{"cap_Amount", services}, {"Expense_Amount", expenses}});
    }

    ItemKind KindOf(const std::string& item) {
        if (const auto known = m_itemKinds.find(item); known != m_itemKinds.end()) return known->second;
        if (HasLink(m_db, "project_job_code", item) || HasLink(m_db, "pref_job_codes", item)) {
            return m_itemKinds[item] = ItemKind::Service;
        }
        return m_itemKinds[item] = HasLink(m_db, "account_code", item) ? ItemKind::Expense : ItemKind::Unknown;
    }

    /// The sum of the project's invoices. It is read once and then kept up, for reading it anew would make each invoice
    /// of a long history dearer than the one before.
    Currency& InvoicedSoFar(const std::string& projectId) {
        if (const auto known = m_invoiced.find(projectId); known != m_invoiced.end()) return known->second;
        const Sql sum{"SELECT SUM(ISNULL(invoice_amount, 0)) FROM invoice WHERE project_id = ?", projectId};
        return m_invoiced.emplace(projectId, m_db.Scalar(sum).Or(0).Money()).first->second;
    }

    Connection& m_db;
    SubtotalItems m_subtotalItems;
    int m_collisions = 0;
    std::unordered_map<std::string, ItemKind> m_itemKinds;  // by ListID
    std::unordered_map<std::string, Currency> m_invoiced;   // by project
};

}  // namespace
}  // namespace plqb::sales

namespace plqb {

SyncStatus MoveInvoicesToPL(const FetchJob& job, const Records& invoices) {
    std::optional<sales::InvoiceImporter> importer;
    ImportLoop loop = sales::InvoiceLoop();
    loop.beforeRecords = [&] { importer.emplace(job.db, sales::SubtotalItems{GetSubtotalItems()}); };
    return RunImport(job, loop, invoices, [&](const Element& invoice) { importer->Import(invoice); });
}

}  // namespace plqb
