#include "sync/common/preparation.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "services/requests.h"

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

}  // namespace

void FollowNewRecord(Connection& db, const Response& answer, const NamedRows& rows) {
    if (!answer.IsOk()) return;
    const Element record = answer.Record();
    const std::string listId = IdOf(record);
    if (listId.empty()) return;
    std::vector<std::string> keys;
    for (const Recordset& row :
         db.Open("SELECT " + Sql{rows.keyColumn} + " AS row_key FROM " + rows.table + " WHERE " + rows.nameColumn +
                 Sql{" = ? AND QBLinkID IS NOT NULL AND QBLinkID <> ? ORDER BY ", record.Text("Name"), listId} +
                 rows.keyColumn)) {
        keys.push_back(row.Text("row_key"));
    }
    const auto key = std::ranges::find_if(
        keys, [&](const std::string& each) { return rows.isAtTop == nullptr || rows.isAtTop(db, each); });
    if (key == keys.end()) return;
    db.Execute("UPDATE " + Sql{rows.table} + Sql{" SET QBLinkID = ? WHERE ", listId} + rows.keyColumn +
               Sql{" = ?;", *key});
}

bool Prepare(const Preparation& preparation) {
    return Run(preparation, [&] {
        MessageSet set = fnCreateMsgSetRequest();
        preparation.fill(set);
        const ResponseSet answers = DoRequests(set);
        if (preparation.onAnswer) std::ranges::for_each(answers, preparation.onAnswer);
        return answers.At(0);
    });
}

bool Prepare_QBXML(const Preparation& preparation, QBVersion version) {
    return Run(preparation, [&] {
        MessageSet document = MessageSet::ForProcessor(version);
        preparation.fill(document);

        // These records are named, and a host row follows one only by the id in its answer, so an answer without an
        // id does no harm here.
        const Response answer = MoveTOQB_UsingQBXML(document);
        if (preparation.onAnswer) preparation.onAnswer(answer);
        const int code = answer.statusCode;
        return Response{.statusCode = code == status::kCannotModify ? status::kOk : code};
    });
}

}  // namespace plqb
