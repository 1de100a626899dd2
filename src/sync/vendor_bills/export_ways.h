#pragma once

// What differs between the two ways of sending vendor bills.

#include "sync/common/bills.h"
#include "sync/common/send_loop.h"

namespace plqb::vendor_bills {

struct ExportWay {
    /// False when QuickBooks has the bill already, or when that could not be told, which has then been shown.
    bool (*needsAdding)(SendRun& run, const Recordset& bill);

    MessageSet (*makeRequest)(const Bill& bill);
    Response (*send)(SendRun& run, const MessageSet& request);

    /// The new bill with its lines, given the record in the answer to its add. Raises when they cannot be had.
    Element (*readBack)(const Element& added);
};

extern const ExportWay kSdkExport;
extern const ExportWay kQbxmlExport;

}  // namespace plqb::vendor_bills
