#pragma once

// The one routine through which the SDK way reads records from QuickBooks.

#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "services/errors.h"
#include "services/tables.h"

namespace plqb {

template <typename T>
struct Range {
    T from, to;
};
using DateRange = Range<DateTime>;
using TextRange = Range<std::string>;

/// A range counts only when both its ends are given.
std::optional<TextRange> RangeOf(std::string from, std::string to);

/// Which records a query asks for.
struct QueryFilters {
    std::string id;  ///< one ListID or TxnID; when it is given, all else is disregarded
    std::optional<DateRange> modified;
    std::optional<TextRange> names;  ///< by the kind of record: names, reference numbers, or two payees
    std::optional<DateRange> transactionDates;
    bool activeOnly = false;
    bool onDemand = false;  ///< one record is being pulled for another import
};

/// In the order of the answer, each id once.
using Records = std::vector<Element>;

/// How one kind of record is asked for and collected. Both procedures simply raise; the reader reports.
struct RecordSource {
    enTables table;  ///< names the records in the progress window

    /// Appends the query, or several.
    void (*filter)(MessageSet& set, const QueryFilters& filters);
    ErrorReport filterFailure;

    /// Called for each response with status 0.
    Records (*reader)(const Response& response, const QueryFilters& filters);
    ErrorReport readerFailure;
};

/// The outcome of a query. "Not there" and "could not tell" are kept apart, because only the first allows an add.
struct Reading {
    enum Status { Found, NoMatch, UnknownId, Failed };

    Status status = Failed;  ///< a failure has been shown to the user
    Records records;         ///< can be empty although found: a customer reader drops the jobs

    [[nodiscard]] bool IsAbsent() const { return status == NoMatch || status == UnknownId; }
};

/// What a response says, its records apart.
Reading::Status StatusOfQuery(const Response& response);

/// The same, and an unexpected status is shown in the QuickBooks error box.
Reading::Status JudgeQuery(const Response& response);

/// Never raises. A read that is not by id may be long, so it shows the progress window and leaves it to the import.
Reading ApplyQBFiltersAndReadRecords(const RecordSource& source, const QueryFilters& filters);

}  // namespace plqb
