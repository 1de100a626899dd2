// The members of the bridge that act on one linked record.

#include <fmt/core.h>

#include <algorithm>

#include "bridge/bridge.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/reader.h"
#include "services/requests.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

// One table of the host that holds records of a kind. A kind may have several rows, and
// DeleteHostRows goes through all of them.
struct HostTable {
    enTables table;
    SqlName name;
};

/// The host's side is in the older tables. A payment is in two of them, and an invoice cannot be deleted by us.
constexpr HostTable kHostTables[] = {
    {enEmployees, "Employee"},    {enVendors, "Employee"},      {enClients, "Client"},
    {enProjects, "Project"},      {enActivities, "Activity"},   {enExpenseCodes, "Expense"},
    {enExpenseLog, "ExpenseLog"}, {enTimeEntries, "TimeEntry"}, {enPayments, "TransactionTable"},
    {enPayments, "Payment"},
};

struct QBDeletion {
    enTables table;
    std::string_view family;  // of the request and its elements
    std::string_view type;
};

// The lookup takes the first match, so a kind has one row here. Projects are deleted as customers
// because a job is a customer record in QuickBooks.
constexpr QBDeletion kQBDeletions[] = {
    {enEmployees, "List", "Employee"},     {enVendors, "List", "Vendor"},
    {enClients, "List", "Customer"},       {enProjects, "List", "Customer"},
    {enActivities, "List", "ItemService"}, {enExpenseCodes, "List", "ItemOtherCharge"},
    {enExpenseLog, "Txn", "Bill"},         {enTimeEntries, "Txn", "TimeTracking"},
    {enInvoices, "Txn", "Invoice"},        {enPayments, "Txn", "ReceivePayment"},
};

bool ConfirmDeletion(std::string_view side) {
    return AskYesNo(fmt::format("Do you want to delete the corresponding record of {}?", side),
                    box::kQuestion | box::kSystemModal, "Confirm");
}

void DeleteHostRows(enTables table, const std::string& link) {
    const SharedConnection db;
    // The commit comes after the loop, so that the two deletions of a payment, from
    // TransactionTable and from Payment, take effect together. A kind without a row in kHostTables
    // deletes nothing.
    Transaction transaction(*db);
    for (const auto& [owner, name] : kHostTables) {
        if (owner == table) db->Execute("DELETE FROM " + Sql{name} + Sql{" WHERE QBLinkID = ?;", link});
    }
    transaction.Commit();
}

Response DeleteInQuickBooks(enTables table, const std::string& link) {
    const auto* deletion = std::ranges::find(kQBDeletions, table, &QBDeletion::table);
    if (deletion == std::end(kQBDeletions)) {
        // DeleteQBRecord calls this inside OrReport, so the error is reported and becomes false
        // for the host.
        throw Error(errors::kInvalidArgument, "Records of this table cannot be deleted.");
    }
    MessageSet set = fnCreateMsgSetRequest();
    // The family gives three names: for an invoice, Txn makes TxnDelRq, TxnDelType with the value
    // Invoice, and TxnID with the link.
    const RequestElement request = set.Append(fmt::format("{}DelRq", deletion->family));
    request[fmt::format("{}DelType", deletion->family)].Set(deletion->type);
    request[fmt::format("{}ID", deletion->family)].Set(link);
    return DoRequest(set);
}

}  // namespace

bool CPLQBBridge::IsJob(const std::string& strListID) const {
    // Without an ID the query would not be limited to one customer, so an empty one is answered
    // without asking.
    if (!ConnectToQB(true) || strListID.empty()) return false;
    return OrReport({"IsJob"}, false, [&] {
        MessageSet set = fnCreateMsgSetRequest();
        set.Append("CustomerQueryRq")["ListID"].Set(strListID);
        const Response response = DoRequest(set);
        // A customer at the top has Sublevel 0 and a job below it 1 or more. The judgement comes
        // first, because there is a record to read only when one was found.
        return JudgeQuery(response) == Reading::Found && response.Record().Get("Sublevel").Int() > 0;
    });
}

bool CPLQBBridge::DeleteKXRecord(enTables enTableName, const std::string& strListOrTxnID) const {
    // The empty link is that of every row which was never sent.
    if (IsBlank(strListOrTxnID)) return false;
    // The question comes before the connection, so a user who declines does not set off a
    // connection to QuickBooks.
    if (!ConfirmDeletion(" " + g_varProductName) || !ConnectToQB(true)) return false;

    // An invoice ends with the message alone: true is returned although no row was deleted.
    if (enTableName == enInvoices) {
        Inform(fmt::format("The associated Invoice in  {0} can not be automatically\r\n"
                           "deleted. Please reverse it from the Invoice Review screen in\r\n {0}\r\n",
                           g_varProductName),
               "Message");
        return true;
    }
    // False stands for a deletion that raised. A link that matches no row still gives true, since
    // the number of deleted rows is not looked at.
    return OrReport({"DeleteKXRecord"}, false, [&] {
        DeleteHostRows(enTableName, strListOrTxnID);
        return true;
    });
}

bool CPLQBBridge::DeleteQBRecord(enTables enTableName, const std::string& strQBLinkID) const {
    if (!ConfirmDeletion("QuickBooks") || !ConnectToQB(true)) return false;
    return OrReport({"DeleteQBRecord"}, false, [&] {
        const Response response = DeleteInQuickBooks(enTableName, strQBLinkID);
        // An invoice that QuickBooks no longer has counts as deleted, since the wanted state is
        // already reached. For the other kinds the same status is shown as an error and gives
        // false.
        const bool gone =
            response.IsOk() || (enTableName == enInvoices && response.statusCode == status::kObjectNotFound);
        if (!gone) ShowQBError(response);
        return gone;
    });
}

}  // namespace plqb
