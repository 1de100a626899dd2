#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

/// More courier slips like "Drawings to the planning office", which go out on its bill: "Prints to the consultants,
/// set N" for each N from 1 to `count`, at 18 an hour, of one hour each or, where `isHoursTheSetNumber`, of N hours,
/// so that each line's money differs. An Australian host keeps a twin of each in its older table. Gives their
/// descriptions; none where the office has no such slip.
std::vector<std::string> AddCourierSlips(OfficeWorld& world, int count, bool isHoursTheSetNumber = false);

/// What a QuickBooks user may do to "Adjustment", a special item of invoices that the first round brings into the host
/// as a job code: delete it, move it under another item or rename it.
struct SpecialItemEdit {
    std::string_view name;
    std::function<void(sandbox::Company&, const std::string& item)> edit;
};
extern const SpecialItemEdit kSpecialItemEdits[3];

/// The name that a numbered twin stands beside: digits in front of a name, with or without a blank between them, as a
/// send's retry and a user number a name that is in use ("1Adjustment", "1 Adjustment"), under the same parents in a
/// full name ("Write-offs:2 Adjustment" numbers "Write-offs:Adjustment"). Nothing of a name without a number in front.
std::optional<std::string> NameNumbered(const std::string& name);

/// After an edit of "Adjustment" and the rounds that follow it: QuickBooks holds no numbered twin of the item, and the
/// host at most one job code of each item. Gives how many items of that name QuickBooks holds at the top level.
std::size_t ExpectNoTwinOfTheSpecialItem(OfficeWorld& world);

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

/// A row's or a record's fields, by column or by path, without its stamps.
using Fields = std::map<std::string, std::string>;

/// Rows by table, or records by kind, each by its key.
using Groups = std::map<std::string, std::map<std::string, Fields>>;

/// Everything that both sides hold, each row or record by its key.
struct Holdings {
    Groups rows;     ///< by table, then by the row's first column
    Groups records;  ///< by kind, then by id
};

Holdings HoldingsOf(OfficeWorld& world);

/// What every write of a row or a record moves, with or without an edit.
bool IsStamp(std::string_view name);

/// Of a host column or QuickBooks element that the seed or a round gave a row or a record, by its name or its path:
/// whether its text must stand after any number of rounds (see office.cpp for what need not).
bool KeepsItsText(const std::string& group, const std::string& field);

// Each of these gives one text for each difference, which begins with `what`.

/// Each row or record that came or went, and each field that moved or came.
std::vector<std::string> Changes(const Groups& actual, const Groups& expected, const std::string& what);

/// Each field that a row or a record was given and that is no longer there. What was left empty may be filled from the
/// other side.
std::vector<std::string> LostTexts(const Groups& actual, const Groups& given, const std::string& what);

/// Each address that holds the same line twice, or the placeholder that a send writes where there is no line.
std::vector<std::string> UnsoundAddresses(const Holdings& holdings, const std::string& what);

}  // namespace plqb
