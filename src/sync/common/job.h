#pragma once

// What the bridge hands to an entity's procedures. Each returns a `SyncStatus` and reports its own failures.

#include <functional>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/response.h"
#include "services/reader.h"
#include "services/sync_status.h"

namespace plqb {

/// Where a host row says when it was last changed; the second column stands in when the first is Null.
struct DateColumns {
    std::string_view modified;
    std::string_view created;
};

/// What may happen to a record that both sides have.
struct RunOptions {
    bool blnOptNever = false;       ///< it is never overwritten
    bool blnOptMostRecent = false;  ///< it is not overwritten by an older one; equal times transfer

    /// Whether a send must leave QuickBooks' record as it is.
    [[nodiscard]] bool KeepsRecord(const Element& record, const Recordset& row, DateColumns dates) const;

    /// Whether an import must leave the host's row as it is.
    [[nodiscard]] bool KeepsRow(const Recordset& row, DateColumns dates, const Element& record) const;
};

/// A time read from QuickBooks as it is compared with host dates, which are in UTC. QuickBooks stamps standard time all
/// year round, so in daylight time its clock is first taken an hour later.
DateTime QBTimeInUTC(DateTime qbTime);

/// The record's TimeModified as it is compared with host dates.
DateTime QBTimeModified(const Element& record);

struct SendJob {
    Connection& db;
    Sql query;  ///< the rows to send
    RunOptions options;

    /// All of the table's rows, whatever the run's filters say: where a parent that is not among the rows is found.
    std::function<Sql()> everyRow;
};

struct FetchJob {
    Connection& db;
    QueryFilters filters;
    RunOptions options;
};

}  // namespace plqb
