#include "sync/vendor_bills/export_ways.h"

#include "services/requests.h"
#include "sync/common/links.h"
#include "sync/vendor_bills/vendor_bills.h"

namespace plqb::vendor_bills {
namespace {

// The SDK way.

bool NeedsAdding(SendRun& run, const Recordset& bill) {
    return CheckLink(run, kBillSource, bill.Text("QBLinkID")).IsAbsent();
}

MessageSet MakeRequest(const Bill& bill) {
    MessageSet set = fnCreateMsgSetRequest();
    FillBill(AppendAdd(set, "Bill"), bill);
    return set;
}

// The qbXML way.

/// Asks QuickBooks nothing: a bill with a link has been sent, even when that link is empty.
bool NeedsAdding_QBXML(SendRun&, const Recordset& bill) {
    return bill.IsNull("QBLinkID");
}

MessageSet MakeRequest_QBXML(const Bill& bill) {
    MessageSet document = MessageSet::ForProcessor(kBillVersion_QBXML);
    FillBill(AppendAdd_QBXML(document, "Bill"), bill);
    return document;
}

}  // namespace

constinit const ExportWay kSdkExport{
    .needsAdding = NeedsAdding,
    .makeRequest = MakeRequest,
    .send = [](SendRun&, const MessageSet& set) { return DoRequest(set); },
    .readBack = [](const Element& added) { return added; },
};

constinit const ExportWay kQbxmlExport{
    .needsAdding = NeedsAdding_QBXML,
    .makeRequest = MakeRequest_QBXML,
    .send = [](SendRun& run, const MessageSet& document) { return run.Send_QBXML(document); },
    .readBack = ReadBackBill_QBXML,
};

}  // namespace plqb::vendor_bills
