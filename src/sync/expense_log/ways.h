#pragma once

// What differs between the two ways of sending slips as bills.

#include <string>

#include "sync/common/bills.h"
#include "sync/common/send_loop.h"

namespace plqb::expense_log {

struct Way {
    /// Finds a row when there is any vendor that an employee could be billed as.
    Sql (*selectAnyVendor)(Connection& db);

    // Each by the host's key.
    SqlLiteral<1> selectVendorLink;
    SqlLiteral<1> selectJobLink;
    SqlLiteral<1> selectItemLink;

    /// Otherwise the bill has the date of the last of its slips that has one.
    bool isDatedByFirstSlip;

    MessageSet (*makeRequest)(const Bill& bill);
    Response (*send)(SendRun& run, const MessageSet& request);

    /// The new bill with its lines, given the record in the answer to its add. Raises when they cannot be had.
    Element (*readBack)(const Element& added);

    void (*linkSlip)(Connection& db, const std::string& slipId, const std::string& lineId);

    /// Records that the slip was changed now.
    void (*stampSlip)(Connection& db, const std::string& slipId);
};

extern const Way kSdkWay;
extern const Way kQbxmlWay;

}  // namespace plqb::expense_log
