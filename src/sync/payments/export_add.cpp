/*
 * Holds the two channels to QuickBooks that payments use, and the statements that store a
 * payment's link. Channel::Add makes a set, appends the add, lets the caller fill it and submits
 * it. Once a TxnID is known, LinkPayment runs the caller's updates in one transaction.
 */
#include "sync/payments/export_add.h"

#include <fmt/core.h>

#include "services/log.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/links.h"

namespace plqb {
namespace {

Response AddThroughSdk(SendRun&, const MessageSet& set) {
    return DoRequest(set);
}

MessageSet NewDocument() {
    return MessageSet::ForProcessor({3, 0});
}

Response Add_QBXML(SendRun& run, const MessageSet& document) {
    const Response response = run.Send_QBXML(document);
    // A refusal loses its message text here, so callers can go by the status code only.
    return response.IsOk() ? response : Response{.statusCode = response.statusCode};  // told by its code alone
}

}  // namespace

constinit const Channel kSdkChannel{fnCreateMsgSetRequest, AppendAdd, AddThroughSdk};
constinit const Channel kQbxmlChannel{NewDocument, AppendAdd_QBXML, Add_QBXML};

Response Channel::Add(SendRun& run, std::string_view kind, const std::function<void(RequestElement)>& fill) const {
    MessageSet set = newSet();
    fill(appendAdd(set, kind));
    return submit(run, set);
}

void LinkPayment(Connection& db, std::string_view payId, const std::string& txnId,
                 const std::function<void()>& statements) {
    WriteLink(payId, txnId, [&] {
        Transaction transaction(db);
        statements();
        transaction.Commit();
    });
    // Set only once the link is written; an error raised before this leaves the old value.
    g_strNewQBLinkID = txnId;
}

void LinkPaymentRow(Connection& db, std::string_view payId, std::string_view txnId) {
    // An empty link is stored as NULL here, while LinkPaymentRow_QBXML stores the text it is
    // given.
    db.Execute(Sql{"UPDATE [Transaction_TABLE] SET QBLinkID = ? WHERE trans_ID = ?;", NullIfEmpty(txnId), payId});
}

void LinkPaymentRow_QBXML(Connection& db, std::string_view payId, std::string_view txnId) {
    db.Execute(Sql{"UPDATE Payment SET QBLinkID = ? WHERE PayID = ?;", txnId, payId});
}

void LogPaymentFailure(std::string_view payId) {
    WriteLog(fmt::format("{}{}", kPaymentLogLead, payId));
}

}  // namespace plqb
