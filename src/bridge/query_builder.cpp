/*
 * Assembles a send query by appending conditions to a SELECT, so the order of calls is the order
 * of the text. Start resets the statement and says whether it already has a WHERE; the filter
 * methods then add a condition, or nothing when their filter is unset. All conditions pass through
 * Where, which chooses between WHERE and AND.
 */
#include "bridge/query_builder.h"

#include <utility>

#include "services/state.h"

namespace plqb {
namespace {

Sql IsUnlinked(SqlName link) {
    return Sql{link} + " IS NULL OR " + link + " = ''";
}

}  // namespace

QueryBuilder& QueryBuilder::Start(Sql select, Base base) {
    m_sql = std::move(select);
    m_hasWhere = base == WithWhere;
    return *this;
}

QueryBuilder& QueryBuilder::InDatabaseDialect() {
    m_jetDates = !IsSqlServer();
    return *this;
}

QueryBuilder& QueryBuilder::Where(const Sql& condition) {
    // The brackets keep an OR inside its own condition; without them it would let rows past the
    // filters before it.
    m_sql += (std::exchange(m_hasWhere, true) ? Sql{" AND ("} : Sql{" WHERE ("}) + condition + ")";
    return *this;
}

QueryBuilder& QueryBuilder::Changed(SqlName modified, SqlName link, Comparison comparison) {
    if (const auto& range = m_filters.modified) {
        // The end moves on by a day because Day drops the time: for 3 to 5 May the bounds are 3
        // and 6 May at midnight, which takes in a change on 5 May at 14:00.
        return Between(modified, Day(range->from), Day(range->to + std::chrono::days(1)));
    }
    if (!m_lastSend || m_filters.ignoreLastSync) return *this;
    return Where(Sql{modified} + (comparison == After ? Sql{" > "} : Sql{" >= "}) + Day(*m_lastSend) + " OR " +
                 IsUnlinked(link) + " OR " + modified + " IS NULL");
}

QueryBuilder& QueryBuilder::TransactionDate(SqlName column) {
    const auto& range = m_filters.transactionDates;
    return range ? Between(column, Day(range->from), Day(range->to)) : *this;
}

QueryBuilder& QueryBuilder::FilterRange(std::size_t number, SqlName column) {
    const std::optional<TextRange> range = m_filters.Filter(number);
    return range ? Between(column, Sql{"?", range->from}, Sql{"?", range->to}) : *this;
}

QueryBuilder& QueryBuilder::IfActiveOnly(SqlName condition) {
    return m_filters.activeOnly ? Where(Sql{condition}) : *this;
}

QueryBuilder& QueryBuilder::Unlinked(SqlName link) {
    return Where(IsUnlinked(link));
}

Sql QueryBuilder::Day(DateTime time) const {
    return m_jetDates ? Sql::JetDate(time) : Sql{"?", time.Date()};
}

QueryBuilder& QueryBuilder::Between(SqlName column, const Sql& from, const Sql& to) {
    return Where(Sql{column} + " BETWEEN " + from + " AND " + to);
}

}  // namespace plqb
