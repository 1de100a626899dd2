/*
 * Turns the filters of a fetch into the elements of a qbXML query, and gathers the records of the
 * answer. An id overrules the other filters, for lists and transactions alike. Ranges of
 * modification are written either as plain days or as times, as the caller's options choose for
 * transactions; lists go by days. The collector then checks that the records it keeps have
 * distinct ids.
 */
#include "sync/common/filters.h"

#include <unordered_set>

#include "services/dates.h"
#include "services/progress.h"

namespace plqb {
namespace {

void SetModifiedDays(RequestElement parent, const DateRange& days) {
    parent["FromModifiedDate"].Set(FormatQBDate(days.from));
    parent["ToModifiedDate"].Set(FormatQBDate(days.to));
}

// An end at midnight is taken to mean that whole day: the 5th at 00:00:00 becomes the 5th at
// 23:59:59, while the 5th at 14:30 stays as it is.
void SetModifiedTimes(RequestElement parent, const DateRange& times) {
    const bool wholeDay = times.to == times.to.Date();
    parent["FromModifiedDate"].Set(times.from);
    parent["ToModifiedDate"].Set(wholeDay ? times.to + (std::chrono::days(1) - std::chrono::seconds(1)) : times.to);
}

void SetNames(RequestElement query, const TextRange& names, TransactionFilter::Names meaning) {
    if (meaning == TransactionFilter::RefNumbers) {
        query["RefNumberRangeFilter/FromRefNumber"].Set(names.from);
        query["RefNumberRangeFilter/ToRefNumber"].Set(names.to);
    } else if (meaning == TransactionFilter::Entities) {
        // `Append` makes a FullName element for each name. The filter therefore asks for these two
        // names, not for those between them.
        query["EntityFilter"].Append("FullName").Set(names.from);
        query["EntityFilter"].Append("FullName").Set(names.to);
    }
}

}  // namespace

void ApplyListFilters(RequestElement query, const QueryFilters& filters) {
    if (!filters.id.empty()) return query["ListID"].Set(filters.id);

    query["ActiveStatus"].Set(filters.activeOnly ? "ActiveOnly" : "All");
    if (filters.modified) SetModifiedDays(query, *filters.modified);
    if (filters.names) {
        query["NameRangeFilter/FromName"].Set(filters.names->from);
        query["NameRangeFilter/ToName"].Set(filters.names->to);
    }
}

MessageSet ListQuery_QBXML(std::string_view query, const QueryFilters& filters, QBVersion version) {
    MessageSet document = MessageSet::ForProcessor(version);
    const RequestElement request = document.Append(query);
    ApplyListFilters(request, filters);
    // QuickBooks gives only active records when the status is left out, so the query still asks
    // for the same.
    if (filters.activeOnly) request["ActiveStatus"].Unset();
    return document;
}

void ApplyTransactionFilters(RequestElement query, const QueryFilters& filters, const TransactionFilter& how) {
    // Set before the return for an id, so that a transaction fetched by its id brings its lines
    // too.
    if (how.includeLineItems) query["IncludeLineItems"].Set(true);
    if (!filters.id.empty()) return query["TxnID"].Set(filters.id);

    // A range of modification wins over one of transaction dates, which is used only when the
    // former is missing and the caller allows it.
    if (filters.modified) {
        const auto setRange = how.modified == TransactionFilter::Days ? SetModifiedDays : SetModifiedTimes;
        setRange(query["ModifiedDateRangeFilter"], *filters.modified);
    } else if (filters.transactionDates && how.byTransactionDate) {
        query["TxnDateRangeFilter/FromTxnDate"].Set(filters.transactionDates->from);
        query["TxnDateRangeFilter/ToTxnDate"].Set(filters.transactionDates->to);
    }
    if (filters.names) SetNames(query, *filters.names, how.names);
}

Records CollectRecords(const Response& response, const Collector& collector) {
    const Records answered = response.Records();
    const int last = static_cast<int>(answered.size()) - 1;
    // Progress needs a title and at least three records; an empty answer makes `last` -1 and shows
    // none.
    const Progress progress(collector.progress, last, !collector.progress.empty() && last > 1);

    Records kept;
    std::unordered_set<std::string> ids;
    int index = 0;
    for (const Element& record : answered) {
        progress.MoveTo(index++);
        // Records that the caller does not want are dropped before the checks, so a missing or
        // repeated id among them does no harm. They still count as progress.
        if (collector.keep != nullptr && !collector.keep(record)) continue;
        if (IdOf(record).empty()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks sent a record without an id.");
        // A repeated id ends the whole collection with an error, and the records kept so far are
        // not returned.
        if (!ids.insert(IdOf(record)).second) {
            throw Error(errors::kDuplicateKey, "This key is already associated with an element of this collection");
        }
        kept.push_back(record);
    }
    return kept;
}

}  // namespace plqb
