#pragma once

// A bill made of expense slips, as it is put together before it is sent.

#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/qbxml/request.h"

namespace plqb::expense_log {

/// One slip. Whatever is Null or empty stays out of the request.
struct BillLine {
    std::string slipId;
    std::string jobLink;
    std::string itemLink;
    std::string classLink;
    Value description;
    Value units;
    Value cost;
    Value chargeStatus;
};

struct Bill {
    std::string vendorLink;
    DateTime date{1990, 1, 1};  ///< when no slip has one
    std::vector<BillLine> lines;
};

void FillBill(RequestElement billAdd, const Bill& bill);

}  // namespace plqb::expense_log
