#include "sync/common/preparation.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "services/dates.h"
#include "services/requests.h"
#include "services/state.h"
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

}  // namespace

void FollowNewRecord(Connection& db, const Response& answer, std::string_view name,
                     const std::vector<NamedRows>& tables) {
    const std::string_view added = answer.element.Name();
    if (!added.ends_with("AddRs")) return;
    const std::string kind(added.substr(0, added.size() - 5));
    const std::string_view query = kind.starts_with("Item") ? "ItemQueryRq" : "AccountQueryRq";

    struct Row {
        std::string key, link;
    };
    std::vector<std::vector<Row>> named;
    for (const NamedRows& rows : tables) {
        std::vector<Row>& each = named.emplace_back();
        for (const Recordset& row :
             db.Open("SELECT " + Sql{rows.keyColumn} + " AS row_key, QBLinkID FROM " + rows.table + " WHERE " +
                     rows.nameColumn + Sql{" = ? AND QBLinkID IS NOT NULL AND QBLinkID <> '' ORDER BY ", name} +
                     rows.keyColumn)) {
            each.push_back({row.Text("row_key"), row.Text("QBLinkID")});
        }
        std::erase_if(each, [&](const Row& row) { return rows.isAtTop != nullptr && !rows.isAtTop(db, row.key); });
    }
    if (std::ranges::all_of(named, &std::vector<Row>::empty)) return;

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

    std::map<std::string, std::optional<Element>> asked;  // rows of several tables may share a link
    for (std::size_t table = 0; table < tables.size(); ++table) {
        const std::vector<Row>& rows = named[table];
        if (std::ranges::any_of(rows, [&](const Row& row) { return row.link == listId; })) continue;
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
        if (taken != nullptr) Relink(db, tables[table], taken->key, followed);
    }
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
