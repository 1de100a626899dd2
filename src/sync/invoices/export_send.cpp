#include <fmt/core.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/text.h"
#include "services/dates.h"
#include "services/list_lookups.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/common/retainer_items.h"
#include "sync/invoices/export_draft.h"
#include "sync/invoices/export_items.h"
#include "sync/invoices/export_request.h"
#include "sync/invoices/invoice_export.h"
#include "sync/invoices/sources.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::string_view kProblemText =
    "There was a problem in transfering Invoice(s). Please make sure\r\n"
    "the associated data does exist in QuickBooks. Specifically, make\r\n"
    "sure all the associated Clients and Projects are tranfered to QuickBooks.\r\n";

void ShowSendError(const Error& error, std::string_view procedure) {
    if (error.Number() != errors::kRequestNotValid) return gp_ShowError(error, procedure);
    Inform(kProblemText, "Error");
    WriteLog(kProblemText);
}

SendLoop InvoiceLoop(std::function<bool()> prepare) {
    return {.report = {"MoveInvoicesToQB", ShowSendError},
            .logLead = "Error tranfering Invoice to QB. Transaction ID = ",
            .progress = "Sending Invoices to QuickBooks...",
            .keyColumn = "TransactionID",
            .item = [](const Recordset& row) { return "Invoice Number: " + row.Text("TransactionInvNum"); },
            .prepare = std::move(prepare)};
}

void LinkInvoice(Connection& db, const std::string& invoiceId, const std::string& txnId) {
    db.Execute(Sql{"UPDATE invoice SET QBLinkID = ? WHERE invoice_id = ?;", txnId, invoiceId});
    g_strNewQBLinkID = txnId;
}

/// The refused invoice stays unlinked, so the next send offers it again.
void HandleRefusal(SendRun& run, const Response& response) {
    if (response.statusCode == status::kInvalidReference) {
        MsgBox(InvalidAccountText(response, fmt::format("Sync Settings in  {}.", g_varProductName)));
        run.Abort();
    } else if (!AskYesNo(QBErrorText(response) + "\r\n\r\nDo you want to continue?", box::kQuestion, "Error")) {
        run.Abort();  // not a stop: no "Operation cancelled!" follows this No
    }
}

/// Whether the invoice has a line that would go out on the fallback item although its code was meant to have an item of
/// its own, which this transfer could not add. Such an invoice is left for the next send, which adds the item first.
bool WaitsForItem(SendRun& run, const Recordset& row,
                  std::vector<InvoiceLine> (*chooseLines)(Connection&, const Recordset&)) {
    if (!g_blnItemAddFailed) return false;
    // Lines that cannot be chosen are told of by the build of the request.
    const std::vector<InvoiceLine> lines =
        OrOnError(std::vector<InvoiceLine>(), [&] { return chooseLines(run.db, row); });
    const bool waits = std::ranges::any_of(
        lines, [](const InvoiceLine& line) { return line.itemLink.empty() && line.itemName == FallbackItem(); });
    if (!waits) return false;

    WriteLog(
        fmt::format("Invoice {} was not transferred to QuickBooks, because an item of its lines could not be added. "
                    "Transaction ID = {}",
                    row.Text("TransactionInvNum"), row.Text("TransactionID")));
    run.Note(SyncStatus::DoneWithRefusals);
    return true;
}

/// The SDK way, which passes over the invoices that it cannot build and tells of them at the end.
class InvoiceSender {
public:
    void SendRow(SendRun& run, const Recordset& row) {
        // An invoice whose link could not be checked may be in the books: it waits for a send that can tell, and the
        // run fails so that the next one offers it again. The reader has shown why; the other invoices go on.
        const std::string link = row.Text("TransactionTableQBLinkID");
        if (!CheckLink(run, kInvoiceSource, link, AfterFailedCheck::GoOn).IsAbsent()) return;
        if (const Value amount = row["TransactionInvBillAmt"]; !amount.IsNull() && amount.Money() <= 0) return;
        if (WaitsForItem(run, row, ChooseLines)) return;

        MessageSet set = fnCreateMsgSetRequest();
        const RequestElement invoice = AppendAdd(set, "Invoice");
        CheckQBSalesTaxItems(EditionPrefix());
        if (!AssignInvoiceFldValues(invoice, row, run.db)) {
            m_hadProblem = true;
        } else if (const std::optional<Response> response = Send(set, row); response && response->IsOk()) {
            Link(run.db, row, NewIdOf(*response));
        } else if (response) {
            HandleRefusal(run, *response);
        }
    }

    void Finish(SendRun& run) const {
        CleanUpObjects();
        if (m_hadProblem) Inform(kProblemText, "Error");
        if (!m_invalidList.empty()) {
            Inform("Following Invoice(s) not transferred to QuickBooks, because the Invoice Amount is zero: -\r\n" +
                       m_invalidList,
                   "Error");
        }
        if (m_hadProblem || !m_invalidList.empty()) run.Note(SyncStatus::Failed);
    }

private:
    /// Nothing when the SDK finds the request invalid, as it does an invoice that comes to nothing. After any other
    /// error nobody knows whether the invoice was added, so that one ends the run.
    std::optional<Response> Send(const MessageSet& set, const Recordset& row) {
        try {
            return DoRequest(set);
        } catch (const Error& error) {
            if (error.Number() != errors::kRequestNotValid) throw;
        }
        const std::string key = row.Text("TransactionID");
        const std::string number = row.Text("TransactionInvNum");
        WriteLog(
            fmt::format("Could not transfer an invoice to QB, because its amount is zero. TransactionID = {}  "
                        "TransactionInvNum = {}",
                        key, number));
        m_invalidList += fmt::format("\r\nTransactionID = {},  TransactionInvNum = {}", key, number);
        return std::nullopt;
    }

    static void Link(Connection& db, const Recordset& row, const std::string& txnId) {
        const std::string invoiceId = row.Text("TransactionID");
        WriteLink(invoiceId, txnId, [&] { LinkInvoice(db, invoiceId, txnId); });
        if (row.IsNull("LastUpdated")) {
            db.Execute(Sql{"UPDATE invoice SET modify_date = ? WHERE invoice_id = ?;", NowUTC().Date(), invoiceId});
        }
    }

    bool m_hadProblem = false;
    std::string m_invalidList;
};

// The qbXML way, which ends at the first invoice that it cannot build.

void Link_QBXML(Connection& db, const Recordset& row, const std::string& txnId) {
    const std::string invoiceId = row.Text("TransactionID");
    WriteLink(invoiceId, txnId, [&] {
        LinkInvoice(db, invoiceId, txnId);
        db.Execute(Sql{"UPDATE TransactionTable SET QBLinkID = ? WHERE TransactionID = ?;", txnId, invoiceId});
    });
    if (row.IsNull("LastUpdated")) {
        db.Execute(
            Sql{"UPDATE TransactionTable SET LastUpdated = ? WHERE TransactionID = ?;", NowUTC().Date(), invoiceId});
    }
}

void SendRow_QBXML(SendRun& run, const Recordset& row) {
    if (!IsBlank(row.Text("TransactionTableQBLinkID")) || row["TransactionInvBillAmt"].Or(0).Money() < 0) return;
    if (WaitsForItem(run, row, ChooseLines_QBXML)) return;

    MessageSet document = MessageSet::ForProcessor({3, 0});
    CheckQBSalesTaxItems();
    if (!AssignInvoiceFldValues_QBXML(AppendAdd_QBXML(document, "Invoice"), row, run.db)) return run.Abort();

    const Response response = run.Send_QBXML(document);
    if (response.IsOk()) {
        Link_QBXML(run.db, row, NewIdOf(response));
    } else if (response.statusCode == status::kNoAnswer) {
        run.Abort();  // it may be in the books without a link; let there be one such invoice at most
    } else {
        HandleRefusal(run, response);
    }
}

}  // namespace

SyncStatus MoveInvoicesToQB(const SendJob& job) {
    InvoiceSender sender;
    SendLoop loop = InvoiceLoop([&job] { return CreateRetainerItemsInQB(job.db) && ValidateInvRelatedItems(job.db); });
    loop.afterRows = [&](SendRun& run) { sender.Finish(run); };
    return RunSend(job, loop, [&](SendRun& run, const Recordset& row) { sender.SendRow(run, row); });
}

SyncStatus MoveInvoicesToQB_QBXML(const SendJob& job) {
    const SendLoop loop =
        InvoiceLoop([&job] { return CreateRetainerItemsInQB_QBXML(job.db) && ValidateInvRelatedItems_QBXML(job.db); });
    return RunSend(job, loop, SendRow_QBXML);
}

}  // namespace plqb
