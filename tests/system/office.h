#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/bridge_test.h"

namespace plqb {

/// The sample office, seeded in one country's host and QuickBooks, as its user syncs it.
class OfficeWorld : public BridgeWorld {
public:
    explicit OfficeWorld(const std::string& name);

    /// What the user does each time: sends everything, then the expense log, then fetches everything. True when all
    /// three transfers succeed; whatever one of them raises is let pass, as a host would.
    bool RunOffice(const std::function<void()>& beforeFetch = {});

    [[nodiscard]] bool IsAustralian() const { return country == "AU"; }

    const std::string country;
};

/// How a host table links to QuickBooks.
struct Links {
    std::size_t linked = 0;   ///< rows with a link
    std::size_t records = 0;  ///< distinct records linked to
    std::size_t unknown = 0;  ///< of those rows, the ones whose record QuickBooks does not have

    auto operator<=>(const Links&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const Links& links) {
        return out << links.linked << " linked, to " << links.records << " records, " << links.unknown << " unknown";
    }
};

/// What the books of both sides hold, in terms that two runs of the same office can be compared by: nothing in it
/// depends on the order in which records were made (ids, keys, edit sequences).
struct Books {
    /// For each kind of QuickBooks record, one text for each record: its name or number, what it refers to, its
    /// money and its lines. Sorted.
    std::map<std::string, std::vector<std::string>> records;

    /// Of each host table.
    std::map<std::string, std::size_t> rows;

    /// For each host table that links to QuickBooks.
    std::map<std::string, Links> links;

    /// For each host table that holds money: the amounts of each row, with what tells the row apart. Sorted.
    std::map<std::string, std::vector<std::string>> money;
};

Books BooksOf(OfficeWorld& world);

/// Reports each kind, table and figure that differs.
void ExpectSameBooks(const Books& actual, const Books& expected);

}  // namespace plqb
