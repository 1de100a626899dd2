/*
 * Selects the entries that a query request asks for. With keys such as ListID among the request's
 * children, Select looks up each one in turn and the filters play no part; without keys, ByFilters
 * starts from the whole kind or family and drops what does not pass. The range tests need only an
 * entry's label and run first, so records are read just for the entries that remain. An entry must
 * pass all filters, but may match any one of the values inside a filter.
 */
#include "sandbox/company/query.h"

#include <algorithm>
#include <functional>

#include "platform/decimal.h"
#include "platform/text.h"

namespace plqb::sandbox::qb {
namespace {

using namespace std::chrono_literals;
using Filter = std::function<bool(const Node&)>;

std::vector<const Entry*> ByKey(const Store& store, std::string_view kind, const Element& key) {
    const std::string text = key.Text();
    if (key.Name() == "RefNumber") {
        std::vector<const Entry*> entries = store.All(kind);
        // A number need not be unique, so this branch can return several entries; the others give
        // one or none.
        std::erase_if(entries, [&](const Entry* entry) { return !EqualsNoCase(entry->label, text); });
        return entries;
    }
    const Entry* entry = key.Name() == "FullName" ? store.ByName(kind, text) : store.ById(kind, text);
    return entry != nullptr ? std::vector{entry} : std::vector<const Entry*>();
}

bool IsKey(const Element& element) {
    const std::string_view name = element.Name();
    return name == "ListID" || name == "TxnID" || name == "FullName" || name == "RefNumber";
}

bool NameIsBefore(std::string_view a, std::string_view b) {
    return ToUpper(a) < ToUpper(b);
}

bool NumberIsBefore(std::string_view a, std::string_view b) {
    const std::optional<double> first = ParseNumber(a);
    const std::optional<double> second = ParseNumber(b);
    // As numbers, 9 comes before 10. When either side is no number, both are compared as text, so
    // 9 comes before A10.
    return first && second ? *first < *second : NameIsBefore(a, b);
}

/// An empty end is open.
void KeepRange(std::vector<const Entry*>& entries, const std::string& from, const std::string& to,
               bool (*isBefore)(std::string_view, std::string_view)) {
    // Both ends are included, but a name is compared whole: a range from A to C keeps C and drops
    // Carl, which sorts after C.
    std::erase_if(entries, [&](const Entry* entry) {
        return (!from.empty() && isBefore(entry->label, from)) || (!to.empty() && isBefore(to, entry->label));
    });
}

/// A bare date as the end covers that whole day.
Filter DateFilter(std::string_view element, const Value& from, const Value& to) {
    // An end of 2013-03-04 becomes 23:59:59 on that day, so a record of that afternoon passes. An
    // absent end has no T either and takes the last day of 9999.
    const bool endsWithDay = to.Text().find('T') == std::string::npos;
    const DateTime first = from.Or(DateTime(100, 1, 1)).Date();
    const DateTime last = to.Or(DateTime(9999, 12, 31)).Date() + (endsWithDay ? 24h - 1s : 0s);
    // The lambda copies the view, not its characters, so `element` must outlive the filter; the
    // callers pass literals.
    return [=](const Node& record) {
        const DateTime time = DateTime::ParseIso(record.Text(element)).value_or(DateTime());
        return time >= first && time <= last;
    };
}

Filter AnyOf(std::string path, std::vector<std::string> texts) {
    return [path = std::move(path), texts = std::move(texts)](const Node& record) {
        return std::ranges::find(texts, record.Text(path)) != texts.end();
    };
}

Filter EntityFilter(const Store& store, const Kind& kind, const Element& filter) {
    std::vector<std::string> ids;
    for (const Element& key : filter.Children()) {
        for (const Entry* entity : ByKey(store, "Entity", key)) ids.push_back(entity->id);
    }
    // Keys that match no entity leave the list empty, and the filter then selects nothing rather
    // than everything.
    return AnyOf(std::string(kind.party) + "/ListID", std::move(ids));
}

std::vector<Filter> ListFilters(const Element& query) {
    std::vector<Filter> filters = {
        DateFilter("TimeModified", query.Get("FromModifiedDate"), query.Get("ToModifiedDate"))};
    // An absent ActiveStatus means active records only, and a record counts as active unless its
    // IsActive is false or 0.
    if (const std::string active = query.Text("ActiveStatus"); active != "All") {
        filters.emplace_back([wantsActive = active != "InactiveOnly"](const Node& record) {
            const std::string flag = record.Text("IsActive");
            return (flag != "false" && flag != "0") == wantsActive;
        });
    }
    std::vector<std::string> types;
    for (const Element& type : query.Children("AccountType")) types.push_back(type.Text());
    // Without this test, a query that names no account type would select no record.
    if (!types.empty()) filters.push_back(AnyOf("AccountType", std::move(types)));
    return filters;
}

std::vector<Filter> TransactionFilters(const Store& store, const Kind& kind, const Element& query) {
    std::vector<Filter> filters;
    for (const Element& filter : query.Children()) {
        if (filter.Name() == "ModifiedDateRangeFilter") {
            filters.push_back(DateFilter("TimeModified", filter.Get("FromModifiedDate"), filter.Get("ToModifiedDate")));
        } else if (filter.Name() == "TxnDateRangeFilter") {
            filters.push_back(DateFilter("TxnDate", filter.Get("FromTxnDate"), filter.Get("ToTxnDate")));
        } else if (filter.Name().ends_with("EntityFilter")) {
            filters.push_back(EntityFilter(store, kind, filter));
        }
    }
    return filters;
}

std::vector<const Entry*> ByFilters(const Store& store, std::string_view kind, const Element& query) {
    std::vector<const Entry*> entries = store.All(kind);
    std::vector<Filter> filters;
    // A kind without a family is a transaction here. Transactions keep the order of store.All,
    // while lists are sorted by name without regard to case.
    if (FamilyOf(kind).empty()) {
        const Element range = query["RefNumberRangeFilter"];
        KeepRange(entries, range.Text("FromRefNumber"), range.Text("ToRefNumber"), NumberIsBefore);
        filters = TransactionFilters(store, KindNamed(kind), query);
    } else {
        KeepRange(entries, query.Text("NameRangeFilter/FromName"), query.Text("NameRangeFilter/ToName"), NameIsBefore);
        std::ranges::sort(entries, NameIsBefore, &Entry::label);
        filters = ListFilters(query);
    }
    if (filters.empty()) return entries;
    std::erase_if(entries, [&](const Entry* entry) {
        const Node record = store.Read(*entry);
        return !std::ranges::all_of(filters, [&](const Filter& passes) { return passes(record); });
    });
    return entries;
}

}  // namespace

Selection Select(const Store& store, std::string_view kindOrFamily, const Element& query) {
    std::vector<Element> keys = query.Children();
    std::erase_if(keys, std::not_fn(IsKey));
    if (keys.empty()) return {ByFilters(store, kindOrFamily, query)};

    Selection selection;
    for (const Element& key : keys) {
        const std::vector<const Entry*> found = ByKey(store, kindOrFamily, key);
        // A later miss overwrites an earlier one, and the entries found still stand. A key given
        // twice yields its entry twice.
        if (found.empty()) selection.missing = key.Text();
        selection.entries.insert(selection.entries.end(), found.begin(), found.end());
    }
    return selection;
}

}  // namespace plqb::sandbox::qb
