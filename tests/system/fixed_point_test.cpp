// Rounds of sending and fetching everything with nothing edited between them. What the seed or the first round gave
// either side stays as it was given, and once the office has settled a round changes nothing that either side holds.
// Counts alone cannot show this: a street pushed down a line, or a name taken back in its cut form, leaves every count
// as it was.

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "system/office.h"

namespace plqb {
namespace {

/// What every write of a row or a record moves, with or without an edit.
bool IsStamp(std::string_view name) {
    static const std::set<std::string_view, std::less<>> stamps = {"create_date",       "modify_date", "LastUpdated",
                                                                   "PayLastModifiedOn", "TimeCreated", "TimeModified",
                                                                   "EditSequence"};
    return stamps.contains(name);
}

/// The host tables that hold nothing of the books: the settings (with each table's last-send time), and the phones
/// and addresses of communications, which each import of a person replaces.
bool IsLeftOut(std::string_view table) {
    return table == "PLSTable" || table == "communications";
}

/// A row's or a record's fields, by column or by path, without its stamps.
using Fields = std::map<std::string, std::string>;

/// Everything that both sides hold, each row or record by its key.
struct Holdings {
    std::map<std::string, std::map<std::string, Fields>> rows;     ///< by table, then by the row's first column
    std::map<std::string, std::map<std::string, Fields>> records;  ///< by kind, then by id
};

std::string Text(const Value& value) {
    return value.IsNull() ? "NULL" : value.Text();
}

void Flatten(const Element& element, const std::string& path, Fields& fields) {
    const std::vector<Element> children = element.Children();
    if (children.empty()) {
        fields[path] += element.Text();
        return;
    }
    std::map<std::string, int> seen;  // lines of one name stand apart by their place
    for (const Element& child : children) {
        const std::string name(child.Name());
        if (IsStamp(name)) continue;
        const int place = seen[name]++;
        Flatten(child, path + "/" + name + (place > 0 ? "#" + std::to_string(place) : ""), fields);
    }
}

Holdings HoldingsOf(OfficeWorld& world) {
    Holdings holdings;
    for (const std::string& table : world.database.Tables()) {
        if (IsLeftOut(table)) continue;
        const std::vector<sandbox::SqliteDatabase::NamedRow> rows = world.database.Rows(table);
        // Tables with a key have it first; the few without are known by their whole row.
        std::set<std::string> firsts;
        for (const auto& row : rows) firsts.insert(Text(row.front().second));
        const bool isKeyed = firsts.size() == rows.size();
        for (const auto& row : rows) {
            Fields fields;
            std::string whole;
            for (const auto& [column, value] : row) {
                if (IsStamp(column)) continue;
                whole += (fields[column] = Text(value)) + "|";
            }
            holdings.rows[table][isKeyed ? Text(row.front().second) : whole] = std::move(fields);
        }
    }
    for (const std::string_view kind : sandbox::Company::Kinds()) {
        for (const Element& record : world.company.All(kind)) {
            Flatten(record, {}, holdings.records[std::string(kind)][IdOf(record)]);
        }
    }
    return holdings;
}

using Groups = std::map<std::string, std::map<std::string, Fields>>;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

/// Reports each row or record that came or went, and each field that moved or came.
void ExpectSettled(const Groups& actual, const Groups& expected, const std::string& what) {
    std::set<std::string> groups;
    for (const auto& [group, held] : actual) groups.insert(group);
    for (const auto& [group, held] : expected) groups.insert(group);
    static const std::map<std::string, Fields> none;
    const auto of = [](const Groups& all, const std::string& group) -> const std::map<std::string, Fields>& {
        const auto found = all.find(group);
        return found == all.end() ? none : found->second;
    };
    for (const std::string& group : groups) {
        const auto& now = of(actual, group);
        const auto& was = of(expected, group);
        for (const auto& [key, fields] : was) {
            if (!now.contains(key)) ADD_FAILURE() << what << ": " << group << " " << key << " is gone";
        }
        for (const auto& [key, fields] : now) {
            const auto before = was.find(key);
            if (before == was.end()) {
                ADD_FAILURE() << what << ": " << group << " " << key << " is new";
                continue;
            }
            std::set<std::string> names;
            for (const auto& [field, text] : fields) names.insert(field);
            for (const auto& [field, text] : before->second) names.insert(field);
            for (const std::string& field : names) {
                const auto is = fields.find(field);
                const auto had = before->second.find(field);
                const std::string from = had == before->second.end() ? "nothing" : Quoted(had->second);
                const std::string to = is == fields.end() ? "nothing" : Quoted(is->second);
                if (from != to)
                    ADD_FAILURE() << what << ": " << group << " " << key << " " << field << " was " << from << ", is "
                                  << to;
            }
        }
    }
}

/// Of a host column or QuickBooks element that the seed or a first round gave a row or a record, by its name or the
/// last step of its path: whether its text must stand after any number of rounds. What the sends write over
/// QuickBooks' text by design need not:
/// - item modifies give QuickBooks the host's sales text and price, so those of an item that QuickBooks had first
///   follow the host's, and the Australian ones write the active flag as 1 or 0;
/// - a vendor's modify writes the company over the street into the first line of the vendor's address;
/// - phones go back in the library's layout, and a job whose status is None as in progress.
bool KeepsItsText(const std::string& group, const std::string& field) {
    const std::string name = field.substr(field.rfind('/') + 1);
    if (group.starts_with("Item") && (name == "Desc" || name == "SalesDesc" || name == "SalesPrice")) return false;
    if (group.starts_with("Item") && name == "IsActive") return false;
    if (group == "Vendor" && field == "/VendorAddress/Addr1") return false;
    if (group == "Customer" && field == "/JobStatus") return false;
    return !(field.starts_with("/") && name.ends_with("Phone"));
}

/// Reports each field that a row or a record was given, by the seed or by a round, and that is no longer there. What
/// was left empty may be filled from the other side.
void ExpectAsGiven(const Groups& actual, const Groups& given, const std::string& what) {
    for (const auto& [group, rows] : given) {
        const auto found = actual.find(group);
        for (const auto& [key, fields] : rows) {
            const Fields* now = nullptr;
            if (found != actual.end()) {
                if (const auto row = found->second.find(key); row != found->second.end()) now = &row->second;
            }
            if (now == nullptr) {
                ADD_FAILURE() << what << ": " << group << " " << key << " is gone";
                continue;
            }
            for (const auto& [field, text] : fields) {
                if (text.empty() || text == "NULL" || !KeepsItsText(group, field)) continue;
                const auto is = now->find(field);
                if (is == now->end() || is->second != text) {
                    ADD_FAILURE() << what << ": " << group << " " << key << " " << field << " was " << Quoted(text)
                                  << ", is " << (is == now->end() ? "nothing" : Quoted(is->second));
                }
            }
        }
    }
}

/// Reports an address that holds the same line twice, or the placeholder that a send writes where there is no line.
/// Either comes of reading back, as a street, a line that a send placed for another purpose. A line of two lines, the
/// vendor's company over its street, is the layout of a vendor's modify and stands apart.
void ExpectSoundAddresses(const Holdings& holdings, const std::string& what) {
    static const std::regex line("(.*/)?(Addr[1-5]|.*address[1-5])");
    const auto expectSound = [&](const std::string& group, const std::string& key, const Fields& fields, bool isHost) {
        std::map<std::string, std::string> linesByBlock;  // the block's path, and its lines so far
        for (const auto& [field, text] : fields) {
            if (!std::regex_match(field, line) || text.empty() || text == "NULL" ||
                text.find("\r\n") != std::string::npos)
                continue;
            if (isHost && text == ".")
                ADD_FAILURE() << what << ": " << group << " " << key << " " << field << " is \".\"";
            std::string& lines = linesByBlock[field.substr(0, field.rfind('/') + 1)];
            if (lines.find("\n" + text + "\n") != std::string::npos) {
                ADD_FAILURE() << what << ": " << group << " " << key << " holds " << Quoted(text) << " twice";
            }
            lines += "\n" + text + "\n";
        }
    };
    for (const auto& [table, rows] : holdings.rows) {
        for (const auto& [key, fields] : rows) expectSound(table, key, fields, true);
    }
    for (const auto& [kind, records] : holdings.records) {
        for (const auto& [id, fields] : records) expectSound(kind, id, fields, false);
    }
}

class FixedPoint : public testing::TestWithParam<const char*>, public OfficeWorld {
protected:
    FixedPoint() : OfficeWorld(GetParam()) {}

    /// What a user does who syncs now and then: an hour on, everything goes out and everything comes in.
    void Round() {
        system.Advance(std::chrono::hours(1));
        EXPECT_TRUE(Send(enAll));
        EXPECT_TRUE(Fetch(enAll));
    }
};
INSTANTIATE_TEST_SUITE_P(, FixedPoint, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(FixedPoint, RoundsWithoutEditsKeepWhatWasSeededAndThenChangeNothing) {
    const Holdings seeded = HoldingsOf(*this);
    Holdings first;
    Holdings settled;
    for (int round = 1; round <= 4; ++round) {
        Round();
        const Holdings now = HoldingsOf(*this);
        const std::string after = "after round " + std::to_string(round);
        ExpectSoundAddresses(now, after);
        if (round == 1) first = now;
        if (round <= 2) {
            settled = now;
            continue;
        }
        ExpectSettled(now.rows, settled.rows, after + ", the host");
        ExpectSettled(now.records, settled.records, after + ", QuickBooks");
    }
    const Holdings last = HoldingsOf(*this);
    ExpectAsGiven(last.rows, seeded.rows, "as seeded, the host");
    ExpectAsGiven(last.records, seeded.records, "as seeded, QuickBooks");
    ExpectAsGiven(last.rows, first.rows, "as the first round left it, the host");
    ExpectAsGiven(last.records, first.records, "as the first round left it, QuickBooks");
}

}  // namespace
}  // namespace plqb
