#include "sync/common/preparation.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "services/dates.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/item_import.h"
#include "sync/common/item_send.h"
#include "sync/common/job.h"
#include "sync/common/links.h"

namespace plqb {
namespace {

bool Judge(const Preparation& preparation, const Response& response) {
    const int code = response.statusCode;
    if (code == status::kOk || code == status::kNameInUse || code == preparation.alsoMeansExists) return true;
    if (code != status::kNoAnswer) preparation.onRefusal(response);  // the sender has shown why there is no answer
    return false;
}

bool Run(const Preparation& preparation, const std::function<Response()>& exchange) {
    const auto point = [&](Pointer pointer) {
        if (preparation.showsHourglass) TheDesktop().SetPointer(pointer);
    };
    return OrReport(preparation.report, false, [&] {
        point(Pointer::Hourglass);
        const ScopeExit restore([&] { point(Pointer::Default); });
        return Judge(preparation, exchange());
    });
}

/// QuickBooks' record of that ListID or FullName, of whatever kind the query covers: absent where it has none, nothing
/// where its answer does not tell.
std::optional<Element> Ask(std::string_view query, std::string_view key, std::string_view value) {
    Response response;
    if (IsQbxmlWay()) {
        MessageSet document = MessageSet::ForProcessor({3, 0});
        document.Append(query)[key].Set(value);
        response = Query_QBXML(document);
    } else {
        MessageSet set = fnCreateMsgSetRequest();
        set.Append(query)[key].Set(value);
        response = DoRequest(set);
    }
    if (response.statusCode == status::kNoMatch || response.statusCode == status::kUnknownId) return Element();
    if (!response.IsOk() || !response.Record()) return std::nullopt;
    return response.Record();
}

/// The row stands for the record from now on, and is dated after it: the record holds none of the row's values, which
/// the next send of the row's table gives it also where the newer side wins, and which no fetch takes for older.
void Relink(Connection& db, const NamedRows& rows, const std::string& key, const Element& record) {
    const DateTime after = std::max(NowUTC(), QBTimeModified(record) + std::chrono::seconds(1));
    WriteLink(key, IdOf(record), [&] {
        db.Execute("UPDATE " + Sql{rows.table} + Sql{" SET QBLinkID = ?, ", IdOf(record)} + rows.modifiedColumn +
                   Sql{" = ? WHERE ", after} + rows.keyColumn + Sql{" = ?;", key});
    });
}

/// The price that the row keeps, where its table keeps one.
std::optional<Currency> PriceOf(Connection& db, const NamedRows& rows, const std::string& key) {
    if (!rows.priceColumn) return std::nullopt;
    const Value price = db.Scalar("SELECT " + Sql{*rows.priceColumn} + " FROM " + rows.table + " WHERE " +
                                  rows.keyColumn + Sql{" = ?", key});
    if (price.IsNull()) return std::nullopt;
    return price.Money();
}

/// Gives the item that price, where it charges another; a percentage stays where the host holds no price. Returns the
/// record as QuickBooks holds it after.
Element CarryPrice(std::string_view query, Element record, Currency price, const std::string& key) {
    if (TermsOf(record).price == price || KeepsItsPercentage(record, price)) return record;
    if (record.Text("EditSequence").empty()) {
        const std::optional<Element> held = Ask(query, "ListID", IdOf(record));
        if (!held || !*held) return record;
        record = *held;
    }

    const std::string kind(record.Name().substr(0, record.Name().size() - 3));
    MessageSet set = IsQbxmlWay() ? MessageSet::ForProcessor({3, 0}) : fnCreateMsgSetRequest();
    const RequestElement item = AppendMod(set, kind, record);
    item[record.Has("SalesOrPurchase") ? "SalesOrPurchaseMod/Price" : "SalesAndPurchaseMod/SalesPrice"].Set(
        price.ToDouble());
    const Response answer = IsQbxmlWay() ? MoveTOQB_UsingQBXML(set) : DoRequest(set);
    if (answer.IsOk()) return answer.Record() ? answer.Record() : record;
    WriteLog(
        fmt::format("The host's price could not be given to the record that QuickBooks added. Host ID = {}, "
                    "QuickBooks ID = {}",
                    key, IdOf(record)));
    return record;
}

struct Row {
    std::string key, link;
};

/// The linked rows of the name that stand for a record at the top level, among those that `also` picks, in the order
/// of their keys.
std::vector<Row> LinkedRows(Connection& db, const NamedRows& rows, std::string_view name, const Sql& also = {}) {
    std::vector<Row> found;
    for (const Recordset& row :
         db.Open("SELECT " + Sql{rows.keyColumn} + " AS row_key, QBLinkID FROM " + rows.table + " WHERE " +
                 rows.nameColumn + Sql{" = ? AND QBLinkID IS NOT NULL AND QBLinkID <> ''", name} + also + " ORDER BY " +
                 rows.keyColumn)) {
        found.push_back({row.Text("row_key"), row.Text("QBLinkID")});
    }
    std::erase_if(found, [&](const Row& row) { return rows.isAtTop != nullptr && !rows.isAtTop(db, row.key); });
    return found;
}

/// The rows of one table that may stand for the record: all of them, or, until they are needed, those of the key
/// that a fetch gives the record's row.
struct NamedRowsFound {
    std::vector<Row> rows;
    bool isAll = true;
};

NamedRowsFound FirstRows(Connection& db, const NamedRows& rows, std::string_view name) {
    if (rows.keyAtTop == nullptr) return {LinkedRows(db, rows, name)};
    return {LinkedRows(db, rows, name, " AND " + Sql{rows.keyColumn} + Sql{" = ?", rows.keyAtTop(name)}), false};
}

}  // namespace

void FollowNewRecord(Connection& db, const Response& answer, std::string_view name,
                     const std::vector<NamedRows>& tables) {
    const std::string_view added = answer.element.Name();
    if (!added.ends_with("AddRs")) return;
    const std::string kind(added.substr(0, added.size() - 5));
    const std::string_view query = kind.starts_with("Item") ? "ItemQueryRq" : "AccountQueryRq";

    std::vector<NamedRowsFound> named;
    for (const NamedRows& rows : tables) named.push_back(FirstRows(db, rows, name));
    const auto noneFound = [&] {
        return std::ranges::all_of(named, [](const NamedRowsFound& found) { return found.rows.empty(); });
    };
    // QuickBooks is asked for the record only where some table holds a row of the name.
    for (std::size_t table = 0; table < tables.size() && noneFound(); ++table) {
        if (!named[table].isAll) named[table] = {LinkedRows(db, tables[table], name)};
    }
    if (noneFound()) return;

    Element followed;
    if (answer.IsOk()) {
        followed = answer.Record();
    } else if (answer.statusCode == status::kNameInUse) {
        const std::optional<Element> held = Ask(query, "FullName", name);
        if (!held || held->Name() != kind + "Ret") return;  // a record of another kind holds the name
        followed = *held;
    }
    const std::string listId = followed ? IdOf(followed) : std::string();
    if (listId.empty()) return;

    std::map<std::string, std::optional<Element>> asked;         // rows of several tables may share a link
    std::optional<std::pair<std::string, Currency>> price;       // of the first row that followed, and its key
    std::vector<std::pair<std::size_t, std::string>> followers;  // the table and key of each row that follows
    for (std::size_t table = 0; table < tables.size(); ++table) {
        NamedRowsFound& found = named[table];
        const auto linksIt = [&](const Row& row) { return row.link == listId; };
        if (std::ranges::any_of(found.rows, linksIt)) continue;
        if (!found.isAll) {
            if (!LinkedRows(db, tables[table], name, Sql{" AND QBLinkID = ?", listId}).empty()) continue;
            found = {LinkedRows(db, tables[table], name)};
        }
        const std::vector<Row>& rows = found.rows;
        const auto taken = [&]() -> const Row* {
            const Row* elsewhere = nullptr;
            for (const Row& row : rows) {
                auto record = asked.find(row.link);
                if (record == asked.end()) record = asked.emplace(row.link, Ask(query, "ListID", row.link)).first;
                if (!record->second) return nullptr;  // QuickBooks did not tell
                if (!*record->second) return &row;
                if (elsewhere == nullptr && record->second->Text("FullName") != name) elsewhere = &row;
            }
            return elsewhere;
        }();
        if (taken == nullptr) continue;
        followers.emplace_back(table, taken->key);
        if (const std::optional<Currency> kept = PriceOf(db, tables[table], taken->key); kept && !price) {
            price.emplace(taken->key, *kept);
        }
    }
    // The rows are dated after the record as the price leaves it.
    if (price) followed = CarryPrice(query, followed, price->second, price->first);
    for (const auto& [table, key] : followers) Relink(db, tables[table], key, followed);
}

bool Prepare(const Preparation& preparation) {
    return Run(preparation, [&] {
        MessageSet set = fnCreateMsgSetRequest();
        preparation.fill(set);
        const ResponseSet answers = DoRequests(set);
        if (preparation.onAnswer) {
            std::size_t request = 0;
            for (const Response& answer : answers) preparation.onAnswer(answer, request++);
        }
        return answers.At(0);
    });
}

bool Prepare_QBXML(const Preparation& preparation, QBVersion version) {
    return Run(preparation, [&] {
        MessageSet document = MessageSet::ForProcessor(version);
        preparation.fill(document);

        // These records are named, and a host row follows one only by the id in its answer, so an answer without an
        // id does no harm here.
        const std::vector<Response> answers = MoveAllTOQB_UsingQBXML(document);
        if (preparation.onAnswer) {
            for (std::size_t request = 0; request < answers.size(); ++request) {
                preparation.onAnswer(answers[request], request);
            }
        }
        const int code = answers.front().statusCode;
        return Response{.statusCode = code == status::kCannotModify ? status::kOk : code};
    });
}

}  // namespace plqb
