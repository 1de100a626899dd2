/*
 * Each routine here sends one query for a whole QuickBooks list and returns it in the shape its
 * caller needs: the SDK's own object, plain ids, parsed records, global flags or rows that the
 * caller owns. They differ mainly in how a failure ends. The subtotal routines raise, the SDK and
 * sales-tax readers show the failure and return nothing, and the account reader only returns
 * false. A list with no entries is an ordinary answer for all of them.
 */
#include "services/list_lookups.h"

#include <algorithm>

#include "services/requests.h"
#include "services/state.h"

namespace plqb {
namespace {

Response QueryAll(std::string_view query) {
    MessageSet set = fnCreateMsgSetRequest();
    set.Append(query);
    return DoRequest(set);
}

/// Raises unless QuickBooks answered with records, or that it has none. Here no id was asked for, so status 500 is as
/// unexpected as any other.
std::vector<std::string> ListIdsOf(const Response& response) {
    if (!response.IsOk() && response.statusCode != status::kNoMatch) {
        throw Error(response.statusCode, response.statusMessage);
    }
    std::vector<std::string> ids;
    for (const Element& record : response.Records()) {
        // A record without an id is passed over, so the result can be shorter than the answer.
        if (std::string id = IdOf(record); !id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

Reading::Status JudgeList(const Response& response) {
    if (response.IsOk()) return Reading::Found;
    if (response.statusCode == status::kNoMatch) return Reading::NoMatch;
    ShowQBError(response);
    return Reading::Failed;
}

}  // namespace

SdkListReading ReadSdkList(std::string_view query, bool includeInactive, std::string_view procedure) {
    return OrReport({procedure}, SdkListReading{}, [&] {
        MessageSet set = fnCreateMsgSetRequest();
        const RequestElement request = set.Append(query);
        if (includeInactive) request["ActiveStatus"].Set("All");

        // The answer is needed twice, as text from which our parser takes the status and as the
        // object from which the host's list comes, so it is kept here instead of going through the
        // free DoRequests, which returns only the parsed text.
        const std::unique_ptr<SdkAnswer> answer = TheSessionManager().DoRequests(set.ToXml());
        const Reading::Status status = JudgeList(ResponseSet::Parse(answer->ToXml()).At(0));
        return SdkListReading{status, status == Reading::Found ? answer->Detail(0) : nullptr};
    });
}

std::shared_ptr<SdkList> GetClassItems2() {
    return ReadSdkList("ClassQueryRq", false, "GetClassItems2()").list;
}

std::shared_ptr<SdkList> GetPayrollItems2() {
    return ReadSdkList("PayrollItemWageQueryRq", false, "GetPayrollItems2()").list;
}

std::vector<std::string> GetSubtotalItems() {
    return ListIdsOf(QueryAll("ItemSubtotalQueryRq"));
}

std::vector<std::string> GetSubtotalItems_QBXML() {
    MessageSet document = MessageSet::ForProcessor();
    document.Append("ItemSubtotalQueryRq");
    return ListIdsOf(Query_QBXML(document));
}

Records GetSalesTaxItems() {
    return OrReport({"GetSalesTaxItems()"}, Records{}, [] {
        const Response response = QueryAll("ItemSalesTaxQueryRq");
        return JudgeList(response) == Reading::Found ? response.Records() : Records{};
    });
}

void CheckQBSalesTaxItems(const std::string& taxPrefix) {
    // In Canada and the UK the empty list still runs through the four assignments, so flags left
    // from an earlier call are reset to false. A failed read does the same.
    const Records items = IsCanadaOrUK() ? Records{} : GetSalesTaxItems();
    const auto has = [&](std::string_view name) {
        return std::any_of(items.begin(), items.end(), [&](const Element& item) { return item.Text("Name") == name; });
    };
    g_blnHasPSTItem = has(taxPrefix + "-PST");
    g_blnHasGSTItem = has(taxPrefix + "-GST");
    g_blnHasMainServiceTaxItem = has("PLMainServiceTaxAmt");
    g_blnHasMainExpenseTaxItem = has("PLMainExpenseTaxAmt");
}

bool GetQBAccountList(AccountRows& accounts, bool withType) {
    const Records records = OrOnError(Records{}, [] {
        const Response response = QueryAll("AccountQueryRq");
        return response.IsOk() ? response.Records() : Records{};
    });
    // Rows of another count are refused before anything is written: 40 rows against 41 accounts
    // give false and stay as they were.
    if (records.empty() || (!accounts.empty() && accounts.size() != records.size())) return false;

    accounts.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The names are references into the row, so without `withType` the type already there
        // survives.
        auto& [listId, fullName, name, type] = accounts[i];
        listId = records[i].Text("ListID");
        fullName = records[i].Text("FullName");
        name = records[i].Text("Name");
        if (withType) type = IsCanadaOrUK() ? "" : records[i].Text("AccountType");
    }
    return true;
}

}  // namespace plqb
