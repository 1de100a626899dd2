#pragma once

// QuickBooks keeps customers and jobs in one list: a job is a customer with a parent.

#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/response.h"
#include "services/sync_status.h"
#include "services/tables.h"

namespace plqb {

/// Whether the record is a customer rather than a job. One whose level cannot be read is reported, and is not.
bool IsCustomer(const Element& record);

/// The same, except that a record without a level is quietly no customer.
bool IsCustomer_QBXML(const Element& record);

/// The name in a row of the clients' send query. Raises for Null.
std::string GetClientName(const Recordset& row);

/// The key of the host contact that owns the job, found through the job's parent.
std::optional<std::string> QBCustomerExistsInKX(Connection& db, const Element& job);

enum class PullKind { Client, Project, Both };

/// Imports the customer or job that a transaction names, if QuickBooks has it and the host does not; look it up again
/// afterwards. It may show boxes, so call it before opening a `Transaction`. Throws `RunStopped` as `PullRecord` does.
void ImportQBCustomerOrJob(Connection& db, std::string_view listId, PullKind kind);

/// Fetches one record of a table on demand, always the SDK way, and never over a row that the host has. Failures are
/// reported by that fetch. Throws `RunStopped` when the user answers them with No.
SyncStatus PullRecord(Connection& db, enTables table, std::string_view listId);

/// The fetch itself lies above this layer; the bridge hands it down.
using RecordFetcher = SyncStatus (*)(Connection& db, enTables table, std::string_view listId);
void SetRecordFetcher(RecordFetcher fetcher);

}  // namespace plqb
