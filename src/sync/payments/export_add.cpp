#include "sync/payments/export_add.h"

#include <fmt/core.h>

#include "services/log.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/filters.h"
#include "sync/common/links.h"

namespace plqb {
namespace {

Response Add_QBXML(SendRun& run, const MessageSet& document) {
    const Response response = run.Send_QBXML(document);
    return response.IsOk() ? response : Response{.statusCode = response.statusCode};  // told by its code alone
}

bool IsRefusal(const Response& response) {
    return !response.IsOk() && response.statusCode != status::kNoAnswer && response.statusCode != status::kCannotModify;
}

}  // namespace

constinit const Channel kSdkChannel{.newSet = fnCreateMsgSetRequest,
                                    .appendAdd = AppendAdd,
                                    .query = DoRequest,
                                    .add = [](SendRun&, const MessageSet& set) { return DoRequest(set); },
                                    .hostHas = HostHasPayment};

constinit const Channel kQbxmlChannel{.newSet =
                                          [] {
                                              return MessageSet::ForProcessor({3, 0});
                                          },
                                      .appendAdd = AppendAdd_QBXML,
                                      .query = Query_QBXML,
                                      .add = Add_QBXML,
                                      .hostHas = HostHasPayment_QBXML};

std::string GuardedAdd::FindEarlier() const {
    if (!IsInDoubt(run.db, fingerprint)) return {};

    MessageSet set = channel.newSet();
    ApplyTransactionFilters(set.Append(fmt::format("{}QueryRq", kind.name)),
                            {.transactionDates = DateRange{fingerprint.day, fingerprint.day}}, {});
    const Response response = channel.query(set);
    if (StatusOfQuery(response) == Reading::Failed) throw Error(response.statusCode, response.statusMessage);

    for (const Element& record : CollectRecords(response)) {
        const std::optional<Fingerprint> other = kind.fingerprintOf(record);
        if (other && other->Text() == fingerprint.Text() && !channel.hostHas(run.db, IdOf(record))) return IdOf(record);
    }
    return {};
}

Response GuardedAdd::Send(const std::function<void(RequestElement)>& fill) const {
    MessageSet set = channel.newSet();
    fill(channel.appendAdd(set, kind.name));

    BeginDoubt(run.db, fingerprint, payId);
    Response response = channel.add(run, set);
    if (IsRefusal(response)) EndDoubt(run.db, fingerprint);
    return response;
}

void GuardedAdd::Link(const std::string& txnId, const std::function<void()>& statements) const {
    WriteLink(payId, txnId, [&] {
        Transaction transaction(run.db);
        statements();
        EndDoubt(run.db, fingerprint);
        transaction.Commit();
    });
    g_strNewQBLinkID = txnId;
}

void LinkPaymentRow(Connection& db, std::string_view payId, std::string_view txnId) {
    db.Execute(Sql{"UPDATE [Transaction_TABLE] SET QBLinkID = ? WHERE trans_ID = ?;", NullIfEmpty(txnId), payId});
}

void LinkPaymentRow_QBXML(Connection& db, std::string_view payId, std::string_view txnId) {
    db.Execute(Sql{"UPDATE Payment SET QBLinkID = ? WHERE PayID = ?;", txnId, payId});
}

void LogPaymentFailure(std::string_view payId) {
    WriteLog(fmt::format("{}{}", kPaymentLogLead, payId));
}

}  // namespace plqb
