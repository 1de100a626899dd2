#pragma once

#include <optional>

#include "bridge/saved_filters.h"
#include "platform/sql.h"

namespace plqb {

/// Adds the user's filters to a send query. Dates count by the day; their times are dropped.
class QueryBuilder {
public:
    enum Base { WithoutWhere, WithWhere };

    /// How a row changed on the day of the last send compares with that day.
    enum Comparison { OnOrAfter, After };

    QueryBuilder(const SavedFilters& filters, std::optional<DateTime> lastSendUtc)
        : m_filters(filters), m_lastSend(lastSendUtc) {}

    [[nodiscard]] const SavedFilters& Filters() const { return m_filters; }

    QueryBuilder& Start(Sql select, Base base);

    /// From here on, dates are written as Jet's literals when the database is Jet.
    QueryBuilder& InDatabaseDialect();

    QueryBuilder& Where(const Sql& condition);

    /// The chosen range of modification; without one, what has changed since the last send or was never sent.
    QueryBuilder& Changed(SqlName modified, SqlName link, Comparison comparison = OnOrAfter);

    QueryBuilder& TransactionDate(SqlName column);
    QueryBuilder& FilterRange(std::size_t number, SqlName column);
    QueryBuilder& IfActiveOnly(SqlName condition);
    QueryBuilder& Unlinked(SqlName link);

    [[nodiscard]] Sql End(SqlName closing = "") const { return m_sql + closing; }

private:
    [[nodiscard]] Sql Day(DateTime time) const;
    QueryBuilder& Between(SqlName column, const Sql& from, const Sql& to);

    const SavedFilters& m_filters;
    std::optional<DateTime> m_lastSend;
    Sql m_sql;
    bool m_hasWhere = false;
    bool m_jetDates = false;
};

// The send queries of the transactions. `PassedID` narrows four of them, each in a way of its own.
Sql ExpenseLogQuery(QueryBuilder& query);
Sql TimeEntriesQuery(QueryBuilder& query);
Sql InvoicesQuery(QueryBuilder& query);
Sql PaymentsQuery(QueryBuilder& query);
Sql VendorBillsQuery(QueryBuilder& query);

}  // namespace plqb
