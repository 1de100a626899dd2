#pragma once

// Turns `QueryFilters` into the elements of a query, and an answer into records. A query by id carries the id alone.

#include <string_view>

#include "platform/qbxml/request.h"
#include "services/reader.h"

namespace plqb {

/// For a query of a list: the active status, the days of modification and the range of names.
void ApplyListFilters(RequestElement query, const QueryFilters& filters);

/// A document with that one list query, which on this way leaves "active only" to QuickBooks' default.
MessageSet ListQuery_QBXML(std::string_view query, const QueryFilters& filters, QBVersion version = {2, 1});

/// The queries of transactions differ in these.
struct TransactionFilter {
    enum Modified {
        Days,   ///< bare dates
        Times,  ///< dates with times; an end without one is the end of its day
    };
    enum Names {
        Unused,
        RefNumbers,  ///< a range of reference numbers
        Entities,    ///< no range: either of two full names
    };

    Modified modified = Days;
    Names names = Unused;
    bool byTransactionDate = true;  ///< when no range of modification is given
    bool includeLineItems = true;
};

void ApplyTransactionFilters(RequestElement query, const QueryFilters& filters, const TransactionFilter& how);

struct Collector {
    /// Shown while three records or more are read; when empty, nothing is shown.
    std::string_view progress;

    /// Which records are wanted; by default all.
    bool (*keep)(const Element& record) = nullptr;
};

/// Raises for a record without an id, and for an id that comes twice.
Records CollectRecords(const Response& response, const Collector& collector = {});

}  // namespace plqb
