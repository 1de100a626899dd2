/*
 * Builds the common parts of an item request and carries adds and modifies through the way of
 * sending that ItemExchange was given. Add repeats itself under new names and hands back the new
 * ListID, while Modify sends once. Both report a request that cannot be built through the run, and
 * leave other refusals to the caller's handlers.
 */
#include "sync/common/item_send.h"

#include <fmt/core.h>

#include "platform/text.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/links.h"

namespace plqb {
namespace {

void SetAccount(RequestElement reference, const std::string& listId, std::string_view defaultKey) {
    // A reference goes by ListID where the row has one, and by the full name from the settings
    // otherwise.
    if (IsBlank(listId)) {
        reference["FullName"].Set(ReadSetting("GENERAL", defaultKey, "Other Income"));
    } else {
        reference["ListID"].Set(listId);
    }
}

}  // namespace

std::string ItemNameOf(std::string_view hostName) {
    return Replace(hostName, ":", " ");
}

bool NamesSubItem(std::string_view text, std::string_view itemName) {
    const std::vector<std::string> levels = Split(text, ":");
    // The parent is not compared: "Labor:Design" matches "Design", but "Design" alone does not,
    // having one level.
    return !itemName.empty() && levels.size() > 1 && levels[1] == itemName;
}

void SetItemAccounts(RequestElement salesAndPurchase, const Recordset& row) {
    SetAccount(salesAndPurchase["IncomeAccountRef"], row.Text("QBAccountID1"), "AC_INCOME_ACCOUNT");
    SetAccount(salesAndPurchase["ExpenseAccountRef"], row.Text("QBAccountID2"), "AC_EXPENSE_ACCOUNT");
}

void SetItemTaxCode(RequestElement item) {
    if (IsCanadaOrUK()) item["TaxCodeForSaleRef/FullName"].Set("E");
}

bool KeepsItsPercentage(const Element& record, const Value& rate) {
    // A Null rate counts as 0. A rate of 25 gives false, so a price set in the host can replace
    // the percentage.
    return record.Has("SalesOrPurchase/PricePercent") && rate.Or(0).Double() == 0;
}

std::optional<std::string> ItemExchange::Add(SendRun& run, const std::function<MessageSet(int)>& build) const {
    const Response response = RetryWhileNameInUse([&](int attempt) {
        const std::optional<MessageSet> request = run.Build(addFailure, [&] { return build(attempt); });
        // A request that could not be built becomes kNoAnswer, which is not a name in use and so
        // ends the retries.
        return request ? send(run, *request) : Response{.statusCode = status::kNoAnswer};
    });
    if (response.IsOk()) return NewIdOf(response);

    g_blnItemAddFailed = true;
    // Once the run has ended, the failure was dealt with on the way, and the handler would tell it
    // a second time.
    if (!run.HasEnded()) onRefusedAdd(run, response);
    return std::nullopt;
}

void ItemExchange::Modify(SendRun& run, const LoggedItem& item, const std::function<MessageSet()>& build) const {
    const std::optional<MessageSet> request = run.Build(modifyFailure, build);
    if (!request) return;
    const Response response = send(run, *request);
    if (IsRefusalTakenAsDone(response)) {
        // Counted as done, as the sender has it; but the item in QuickBooks was left as it was.
        WriteLog(fmt::format(
            "Modifying {} : '{}' was refused by QB and taken as done. {} ID = {}, Error Code = {}, Error Message = {}",
            kind, item.name, kind, item.key, status::kCannotModify, response.statusMessage));
    }
    if (response.IsOk()) return;

    // Noted for a name in use as well, so the run does not pass for fully done even where the log
    // alone tells of it.
    run.Note(SyncStatus::DoneWithRefusals);
    if (response.statusCode == status::kNameInUse) {
        WriteLog(fmt::format("Modifying Activity : '{}' already exists in QB", item.name));
    } else {
        onRefusedModify(run, response);
    }
}

// The run is not needed here; the parameter makes the signature fit ItemExchange::send.
Response SendItemRequest(SendRun&, const MessageSet& set) {
    return DoRequest(set);
}

Response SendItemRequest_QBXML(SendRun& run, const MessageSet& document) {
    return run.Send_QBXML(document);
}

}  // namespace plqb
