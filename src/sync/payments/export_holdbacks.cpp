/*
 * Turns the applications that a send holds back into log lines, three counts and, at the end,
 * messages to the user. The counts build up over the rows of a run, so Report has to come after
 * the last row. The sender leaves a payment as soon as one of its applications is held back, so a
 * payment adds at most one to the counts.
 */
#include "sync/payments/export_holdbacks.h"

#include <fmt/core.h>

#include "services/log.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

void LogHeldBack(std::string_view reason, const Recordset& row, const Application& application) {
    WriteLog(
        fmt::format("Could not transfer Payment to QB, because {}. Pay ID = {}, ClientID = {} , ProjectID = {} "
                    "ReferenceNumber = \"{}\"",
                    reason, application.payId, row.Text("ClientID"), application.projectId, row.Text("PayRef")));
}

// The parts run on without a break, so `what` brings its own space or line end before "Please
// see". A count of zero shows no message.
void Summarise(int count, std::string_view what, std::string_view end = {}) {
    if (count == 0) return;
    Inform(fmt::format("There were {}  {} Payment(s) {}Please see the \" {}Log\" file for additional details{}", count,
                       g_varProductName, what, g_strAppPrefix, end),
           "Error");
}

}  // namespace

void Holdbacks::NoteMissingInvoice(const Recordset& row, const Application& application) {
    ++m_missingInvoices;
    WriteLog(
        fmt::format("Could not transfer Payment to QB, because the invoice does not exist in QB. Missing Inv Num = {}, "
                    "ClientID = {} , ProjectID = {}",
                    application.invoiceNumber, row.Text("ClientID"), application.projectId));
}

// The zero test has to come first: an amount of 50 against a balance of 0 would also pass the
// second test, and a payment received by hand would then fail the run. Against 30, the 50 is above
// the balance; against 50 it is admitted.
bool Holdbacks::Admits(const Recordset& row, const Application& application, Currency balance) {
    if (balance == 0) {
        ++m_receivedManually;
        LogHeldBack("user seems to have received a payment manually in QuickBooks for it", row, application);
        return false;
    }
    if (application.amount.Or(0).Money() > balance) {
        ++m_aboveBalance;
        LogHeldBack("the KX Payment amount is greater than the QB invoice amount", row, application);
        return false;
    }
    return true;
}

void Holdbacks::Report(SendRun& run) const {
    Summarise(m_receivedManually,
              "which you have\r\nmanually received in QuickBooks. They were not sent\r\nagain to QuickBooks. ");
    Summarise(m_aboveBalance,
              "for which the payment amount\r\nexceeded the QuickBooks' Invoice amount. This could be because you\r\n"
              "have manually received some payments in QuickBooks. They were not sent\r\nto QuickBooks. ",
              ".");
    Summarise(m_missingInvoices,
              "that did not transfer because \r\nthe associated invoice(s) are not in QuickBooks.\r\n");
    if (m_aboveBalance > 0 || m_missingInvoices > 0) run.Note(SyncStatus::Failed);
}

}  // namespace plqb
