/*
 * Fills the two tables through which slips are sent as bills, one for each way. Both have FillBill
 * write the bill itself and differ in the envelope around it, in how it is sent and read back, and
 * in the host tables they query and update. The qbXML functions build on the SDK ones where a slip
 * is kept in both sets of tables.
 */
#include "sync/expense_log/ways.h"

#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/requests.h"
#include "sync/common/links.h"
#include "sync/expense_log/vendor_choice.h"

namespace plqb::expense_log {
namespace {

// The SDK way.

Sql SelectAnyVendor(Connection& db) {
    // The same condition also accepts a vendor linked by QB_ID alone, which selectVendorLink of
    // this way can resolve.
    return "SELECT TOP 1 contact_id FROM contact WHERE contact_type IN (" + GetVendorContactTypeList(db) + ") AND " +
           kIsLinkedVendor;
}

MessageSet MakeRequest(const Bill& bill) {
    MessageSet set = fnCreateMsgSetRequest();
    FillBill(AppendAdd(set, "Bill"), bill);
    return set;
}

void LinkSlip(Connection& db, const std::string& slipId, const std::string& lineId) {
    // The values follow the order of the question marks, so the line's link comes before the
    // slip's id, the reverse of the parameters.
    db.Execute(Sql{"UPDATE time_expense SET QBLinkID = ? WHERE time_expense_id = ?;", lineId, slipId});
}

void StampSlip(Connection& db, const std::string& slipId) {
    db.Execute(Sql{"UPDATE time_expense SET modify_date = ? WHERE time_expense_id = ?;", NowUTC().Date(), slipId});
}

// The qbXML way.

Sql SelectAnyVendor_QBXML(Connection&) {
    // Tests QBLinkID alone, because that is the one column this way's selectVendorLink reads.
    return Sql{"SELECT TOP 1 EmployeeID FROM Employee WHERE IsSub = -1 AND NULLIF(QBLinkID, '') IS NOT NULL;"};
}

MessageSet MakeRequest_QBXML(const Bill& bill) {
    MessageSet document = MessageSet::ForProcessor(kBillVersion_QBXML);
    FillBill(AppendAdd_QBXML(document, "Bill"), bill);
    return document;
}

void LinkSlip_QBXML(Connection& db, const std::string& slipId, const std::string& lineId) {
    // A slip has the same key in both tables, so each gets the link.
    LinkSlip(db, slipId, lineId);
    db.Execute(Sql{"UPDATE ExpenseLog SET QBLinkID = ? WHERE ELID = ?;", lineId, slipId});
}

void StampSlip_QBXML(Connection& db, const std::string& slipId) {
    db.Execute(Sql{"UPDATE ExpenseLog SET LastUpdated = ? WHERE ELID = ?;", NowUTC(), slipId});
}

}  // namespace

// The vendor query prefers QBLinkID and treats an empty one as missing: with '' there and 'A1' in
// QB_ID it gives 'A1'. The answer to the add is itself taken as the new bill, so readBack hands it
// on unchanged.
constinit const Way kSdkWay{
    .selectAnyVendor = SelectAnyVendor,
    .selectVendorLink = "SELECT ISNULL(NULLIF(QBLinkID, ''), QB_ID) FROM contact WHERE contact_id = ?;",
    .selectJobLink = "SELECT QBLinkID FROM Project WHERE project_id = ?;",
    .selectItemLink = "SELECT QBLinkID FROM account_code WHERE account_code_id = ?;",
    .isDatedByFirstSlip = false,
    .makeRequest = MakeRequest,
    .send = [](SendRun&, const MessageSet& set) { return DoRequest(set); },
    .readBack = [](const Element& added) { return added; },
    .linkSlip = LinkSlip,
    .stampSlip = StampSlip,
};

constinit const Way kQbxmlWay{
    .selectAnyVendor = SelectAnyVendor_QBXML,
    .selectVendorLink = "SELECT QBLinkID FROM Employee WHERE EmployeeID = ?;",
    .selectJobLink = "SELECT QBLinkID FROM Project WHERE ProjectID = ?;",
    .selectItemLink = "SELECT QBLinkID FROM Expense WHERE ExpID = ?;",
    .isDatedByFirstSlip = true,
    .makeRequest = MakeRequest_QBXML,
    .send = [](SendRun& run, const MessageSet& document) { return run.Send_QBXML(document); },
    .readBack = ReadBackBill_QBXML,
    .linkSlip = LinkSlip_QBXML,
    .stampSlip = StampSlip_QBXML,
};

}  // namespace plqb::expense_log
