// Every starting layout of a client's or a vendor's address, by every single edit on either side, by every short
// sequence of sends and fetches, under every option mode: after it, each side holds the streets that were last typed
// by the rule of the mode, no line twice and no line that nobody typed.

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "system/office.h"
#include "system/round_trip.h"

namespace plqb {
namespace {

using trip::Mode;

enum class Entity { Client, Vendor };

/// How the address starts.
enum class Layout {
    AddedInHost,  ///< the host's client or vendor with one street, as its add writes it
    AddedWithoutStreet,
    CompanyOnTop,     ///< entered in QuickBooks: the company on the first line, the street on the second
    StreetOnTop,      ///< entered in QuickBooks: two streets from the first line
    Attention,        ///< entered in QuickBooks: an "Attn:" line above the street
    CompanyOnly,      ///< entered in QuickBooks: the company and no street
    NoStreet,         ///< entered in QuickBooks without an address
    LongStreet,       ///< the host's, with a street longer than QuickBooks' lines
    StreetIsCompany,  ///< the host's, whose first street is its company: "Dock House / 7 Dock Street"
    OlderModify,      ///< as an earlier version's modify left it in QuickBooks, its street held twice
    /// The host's without a street, as an earlier version's modify left it in QuickBooks: a vendor's first line the
    /// company and a line break, a customer's the placeholder over the company line that the add wrote.
    EarlierWithoutStreet,
    /// The host's with two streets, as an earlier version's modify left them in QuickBooks: a vendor's company and
    /// first street joined by a line break in the first line; a customer's below the company line of the add.
    EarlierWithStreets,
};
constexpr Layout kLayouts[] = {Layout::AddedInHost,
                               Layout::AddedWithoutStreet,
                               Layout::CompanyOnTop,
                               Layout::StreetOnTop,
                               Layout::Attention,
                               Layout::CompanyOnly,
                               Layout::NoStreet,
                               Layout::LongStreet,
                               Layout::StreetIsCompany,
                               Layout::OlderModify,
                               Layout::EarlierWithoutStreet,
                               Layout::EarlierWithStreets};

constexpr std::string_view kLongStreet = "1400 Commonwealth Avenue, Building C, Suite 1207, Rear Entrance";

enum class Change {
    None,
    HostCompany,
    HostFirstStreet,
    HostSecondStreet,
    QuickBooksCompany,  ///< renamed there, the address left as it was
    QuickBooksFirstStreet,
    QuickBooksSecondStreet,
    RenamedThenHostStreet,  ///< the company renamed in QuickBooks and fetched, then the street changed in the host
    HostStreetThenPhone,    ///< the street changed in the host, then the phone in QuickBooks, which is then the newer
};
constexpr Change kChanges[] = {Change::None,
                               Change::HostCompany,
                               Change::HostFirstStreet,
                               Change::HostSecondStreet,
                               Change::QuickBooksCompany,
                               Change::QuickBooksFirstStreet,
                               Change::QuickBooksSecondStreet,
                               Change::RenamedThenHostStreet,
                               Change::HostStreetThenPhone};

struct Sequence {
    const char* name;
    std::vector<bool> steps;  ///< true a send, false a fetch
};
const Sequence kSequences[] = {{"fetch", {false}},
                               {"fetch-fetch", {false, false}},
                               {"send-fetch", {true, false}},
                               {"fetch-send-fetch", {false, true, false}}};

struct ModeName {
    Mode mode;
    const char* name;
};
constexpr ModeName kModes[] = {{Mode::Off, "off"},
                               {Mode::MostRecent, "most-recent"},
                               {Mode::SavedNeverOverwrite, "never-overwrite"},
                               {Mode::IsSync, "is-sync"}};

struct Param {
    Entity entity;
    ModeName mode;
    const Sequence* sequence;
    const char* country;
};

using Streets = std::vector<std::string>;  ///< as the user typed them, without empty lines at the end

/// What each side must hold of one record: what was typed last, by the rule of the mode.
struct Held {
    Streets streets;
    std::string company;
};

struct Record {
    Layout layout;
    Change change;
    std::string name;
    std::string contact;  ///< the host's contact key
    std::string id;       ///< QuickBooks' ListID
    Held host, quickBooks;
    bool isHostNewer = false;
    DateTime changedInQuickBooks;  ///< in UTC, by a user or a send
    bool isModified = false;       ///< by a send since the start
    /// Which of the host's two street columns hold a value, though an empty one: a send leaves QuickBooks' line where
    /// the host's is Null.
    std::array<bool, 2> hostHolds{};
    /// Every company and name that was ever typed for it: QuickBooks may show one above the streets.
    std::set<std::string> addressees;
};

Streets Trimmed(Streets lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string Shown(const Streets& lines) {
    return "[" + ReplaceEach(Join(lines, " / "), "\r\n", " CRLF ") + "]";
}

class AddressTable : public testing::TestWithParam<Param>, public OfficeWorld {
protected:
    AddressTable() : OfficeWorld(GetParam().country) {}

    [[nodiscard]] bool IsVendor() const { return GetParam().entity == Entity::Vendor; }
    [[nodiscard]] const char* Kind() const { return IsVendor() ? "Vendor" : "Customer"; }
    [[nodiscard]] const char* Block() const { return IsVendor() ? "VendorAddress" : "BillAddress"; }
    [[nodiscard]] enTables Table() const { return IsVendor() ? enVendors : enClients; }
    /// The options of the run: none until the records have come to both sides.
    [[nodiscard]] Mode TheMode() const { return m_isModeApplied ? GetParam().mode.mode : Mode::Off; }

    DateTime HostNow() {
        const TimeZone zone = system.CurrentTimeZone();
        return system.Now() + zone.bias + (zone.isDaylightTime ? zone.daylightBias : std::chrono::minutes{});
    }

    std::string AddressId(const Record& record) {
        return office.db
            .Scalar(
                IsVendor()
                    ? Sql{"SELECT address_id FROM address WHERE contact_id = ? AND mailing_flag = 1", record.contact}
                    : Sql{"SELECT address_id FROM address WHERE contact_id = ? AND billing_flag = 1", record.contact})
            .Text();
    }

    /// A client's company equals its name, as the host's users mostly type it; a vendor's does not.
    [[nodiscard]] std::string CompanyOf(const std::string& name) const { return IsVendor() ? "Firm of " + name : name; }

    Record Start(Layout layout, Change change, int number) {
        Record record{.layout = layout, .change = change, .name = fmt::format("Party {}", number)};
        const std::string firm = CompanyOf(record.name);
        record.host.company = record.quickBooks.company = firm;
        record.addressees = {firm, record.name};
        const bool inHost = layout == Layout::AddedInHost || layout == Layout::AddedWithoutStreet ||
                            layout == Layout::LongStreet || layout == Layout::StreetIsCompany ||
                            layout == Layout::EarlierWithoutStreet || layout == Layout::EarlierWithStreets;
        Streets streets;
        std::vector<std::string> lines;
        switch (layout) {
            case Layout::AddedInHost: streets = {"12 Quay Street"}; break;
            case Layout::AddedWithoutStreet: break;
            case Layout::CompanyOnTop:
                streets = {"5 Foundry Lane"};
                lines = {firm, "5 Foundry Lane"};
                break;
            case Layout::StreetOnTop:
                streets = {"21 Harbour View", "Floor 2"};
                lines = streets;
                break;
            case Layout::Attention:
                streets = {"Attn: Mary Lee", "12 Quay Street"};
                lines = streets;
                break;
            case Layout::CompanyOnly: lines = {firm}; break;
            case Layout::NoStreet: break;
            case Layout::LongStreet: streets = {std::string(kLongStreet)}; break;
            case Layout::StreetIsCompany: streets = {firm, "7 Dock Street"}; break;
            case Layout::OlderModify:
                // A vendor's modify wrote the company and the street into the first line, and left the street below;
                // a customer's wrote the street over the company line, and left it below too.
                streets = {"5 Foundry Lane"};
                lines = {IsVendor() ? firm + "\r\n5 Foundry Lane" : "5 Foundry Lane", "5 Foundry Lane"};
                break;
            case Layout::EarlierWithoutStreet: break;
            case Layout::EarlierWithStreets: streets = {"5 Foundry Lane", "Floor 2"}; break;
        }
        record.host.streets = record.quickBooks.streets = streets;
        for (std::size_t line = 0; line < streets.size() && line < 2; ++line) record.hostHolds[line] = true;
        for (std::string& street : record.quickBooks.streets) street = Left(street, 41);
        if (inHost) {
            const Value first = streets.empty() ? kNull : Value(streets[0]);
            const Value second = streets.size() < 2 ? kNull : Value(streets[1]);
            if (IsVendor()) {
                record.contact = office.AddVendor(record.name).key;
                office.db.Execute(
                    Sql{"UPDATE address SET company_name = ?, address1 = ?, address2 = ?, city = 'Bath', "
                        "zip = 'BA1 1AA' WHERE contact_id = ?",
                        firm, first, second, record.contact});
            } else {
                record.contact = office
                                     .AddClient(record.name, {{"company_name", firm}},
                                                {{"company_name", firm},
                                                 {"address1", first},
                                                 {"address2", second},
                                                 {"city", "Bath"},
                                                 {"zip", "BA1 1AA"}})
                                     .key;
            }
            return record;
        }
        sandbox::RecordFields fields{{"Name", record.name}, {"CompanyName", firm}};
        for (std::size_t line = 0; line < lines.size(); ++line)
            fields.push_back({fmt::format("{}/Addr{}", Block(), line + 1), lines[line]});
        fields.push_back({fmt::format("{}/City", Block()), "Bath"});
        fields.push_back({fmt::format("{}/PostalCode", Block()), "BA1 1AA"});
        record.id = IdOf(company.Add(Kind(), fields));
        return record;
    }

    void Link(Record& record) {
        if (record.id.empty()) {
            record.id =
                office.db
                    .Scalar(IsVendor() ? Sql{"SELECT QB_ID FROM contact WHERE contact_id = ?", record.contact}
                                       : Sql{"SELECT QBLinkID FROM contact WHERE contact_id = ?", record.contact})
                    .Text();
        } else {
            record.contact =
                office.db
                    .Scalar(IsVendor() ? Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", record.id}
                                       : Sql{"SELECT contact_id FROM contact WHERE QBLinkID = ?", record.id})
                    .Text();
        }
    }

    /// What an earlier version's modify wrote over what the add wrote.
    void Age(const Record& record) {
        const std::string first = fmt::format("{}/Addr1", Block());
        const std::string second = fmt::format("{}/Addr2", Block());
        const std::string firm = CompanyOf(record.name);
        if (record.layout == Layout::EarlierWithoutStreet) {
            company.Change(record.id, {{first, IsVendor() ? firm + "\r\n" : "."}});
        } else if (record.layout == Layout::EarlierWithStreets && IsVendor()) {
            company.Change(record.id, {{first, firm + "\r\n5 Foundry Lane"}, {second, "Floor 2"}});
        }
    }

    void ApplyMode() {
        m_isModeApplied = true;
        trip::ApplyOptions(*this, TheMode());
    }

    /// QuickBooks' lines, the placeholder and empty ones left out.
    Streets QuickBooksLines(const Record& record) {
        Streets lines;
        const Element found = company.Find(Kind(), record.id);
        for (int line = 1; line <= 5; ++line) {
            const std::string text = found.Text(fmt::format("{}/Addr{}", Block(), line));
            if (!text.empty() && text != ".") lines.push_back(text);
        }
        return lines;
    }

    /// Where the streets begin among QuickBooks' lines: below an addressee, or from the first.
    std::size_t StreetsFrom(const Record& record) {
        if (record.layout == Layout::OlderModify) return 1;
        const Streets lines = QuickBooksLines(record);
        return !lines.empty() && record.addressees.contains(lines[0]) && lines.size() > record.quickBooks.streets.size()
                   ? 1
                   : 0;
    }

    void HostEdit(Record& record, const char* column, const std::string& value) {
        system.Advance(std::chrono::hours(1));
        office.Change({"address", "address_id", AddressId(record)}, {{column, value}});
        if (std::string_view(column) == "company_name")
            office.db.Execute(Sql{"UPDATE contact SET company_name = ? WHERE contact_id = ?", value, record.contact});
        office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", HostNow(), record.contact});
        record.isHostNewer = true;
    }

    void QuickBooksEdit(Record& record, const sandbox::RecordFields& fields) {
        system.Advance(std::chrono::hours(1));
        company.Change(record.id, fields);
        record.isHostNewer = false;
        record.changedInQuickBooks = HostNow();
    }

    void SetStreet(Streets& streets, std::size_t line, const std::string& value) {
        if (streets.size() <= line) streets.resize(line + 1);
        streets[line] = value;
    }

    void Edit(Record& record) {
        const std::string renamed = "Renamed " + record.name;
        switch (record.change) {
            case Change::None: break;
            case Change::HostCompany:
                HostEdit(record, "company_name", "Other Company Ltd");
                record.host.company = "Other Company Ltd";
                record.addressees.insert("Other Company Ltd");
                break;
            case Change::HostFirstStreet:
                HostEdit(record, "address1", "14 Quay Street");
                SetStreet(record.host.streets, 0, "14 Quay Street");
                record.hostHolds[0] = true;
                break;
            case Change::HostSecondStreet:
                HostEdit(record, "address2", "Unit 3");
                SetStreet(record.host.streets, 1, "Unit 3");
                record.hostHolds[1] = true;
                break;
            case Change::RenamedThenHostStreet:
                HostEdit(record, "address1", "14 Quay Street");
                SetStreet(record.host.streets, 0, "14 Quay Street");
                record.hostHolds[0] = true;
                break;
            case Change::HostStreetThenPhone:
                HostEdit(record, "address1", "14 Quay Street");
                SetStreet(record.host.streets, 0, "14 Quay Street");
                record.hostHolds[0] = true;
                QuickBooksEdit(record, {{"Phone", "555-0142"}});
                break;
            case Change::QuickBooksCompany:
                QuickBooksEdit(record, {{"CompanyName", renamed}});
                record.quickBooks.company = renamed;
                record.addressees.insert(renamed);
                break;
            case Change::QuickBooksFirstStreet:
            case Change::QuickBooksSecondStreet: {
                const std::size_t street = record.change == Change::QuickBooksFirstStreet ? 0 : 1;
                const std::size_t line = StreetsFrom(record) + std::min(street, record.quickBooks.streets.size());
                const std::string value = street == 0 ? "7 Foundry Lane" : "Unit 9";
                QuickBooksEdit(record, {{fmt::format("{}/Addr{}", Block(), line + 1), value}});
                SetStreet(record.quickBooks.streets, std::min(street, record.quickBooks.streets.size()), value);
                break;
            }
        }
    }

    /// What was done before the edit: the company renamed in QuickBooks, and fetched.
    void Rename(Record& record) {
        if (record.change != Change::RenamedThenHostStreet) return;
        const std::string renamed = "Renamed " + record.name;
        QuickBooksEdit(record, {{"CompanyName", renamed}});
        record.quickBooks.company = renamed;
        record.addressees.insert(renamed);
    }

    void Sent(Record& record) {
        const bool modifies = TheMode() == Mode::Off || (TheMode() != Mode::SavedNeverOverwrite && record.isHostNewer);
        if (!modifies) return;
        record.quickBooks.company = record.host.company;
        for (std::size_t line = 0; line < 2; ++line) {
            if (record.hostHolds[line]) {
                SetStreet(record.quickBooks.streets, line,
                          line < record.host.streets.size() ? Left(record.host.streets[line], 41) : std::string());
            }
        }
        record.isModified = true;
        record.isHostNewer = false;
        record.changedInQuickBooks = HostNow();
    }

    void Fetched(Record& record) {
        const bool overwrites =
            TheMode() == Mode::Off || (TheMode() != Mode::SavedNeverOverwrite && !record.isHostNewer);
        if (!overwrites) return;
        // QuickBooks' answer leaves an empty line out, and the host keeps its line where the answer has none.
        // What a send cut of the host's street stays whole in the host.
        for (std::size_t line = 0; line < record.quickBooks.streets.size(); ++line) {
            const std::string& street = record.quickBooks.streets[line];
            const bool isCut = line < record.host.streets.size() && street == Left(record.host.streets[line], 41);
            if (street.empty()) continue;
            if (!isCut) SetStreet(record.host.streets, line, street);
            record.hostHolds[line] = true;
        }
        record.host.company = record.quickBooks.company;
        // The fetch stamps the host's row with the day alone, which is the newer where QuickBooks' record was changed
        // on an earlier day.
        record.isHostNewer = HostNow().Date() > record.changedInQuickBooks;
    }

    Streets HostStreets(const Record& record) {
        const Recordset row =
            office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE address_id = ?", AddressId(record)});
        return Trimmed({row.Text("address1"), row.Text("address2")});
    }

    /// What the README keeps of a vendor, whose name is not its company: a fetch tells QuickBooks' first line from a
    /// street by the company and the name, as either side has them, and by the street that the host holds below it.
    [[nodiscard]] bool IsKept(const Record& record) const {
        if (!IsVendor()) return false;
        // A fetch that takes QuickBooks' address over a first street that the host's user has changed since the last
        // fetch, with the options off or where QuickBooks' record is the newer, cannot tell a company line from a
        // street that names the company, nor the old line of a company renamed in QuickBooks from a street.
        const bool fetchesFirst = !GetParam().sequence->steps.front();
        const bool overwritesHostStreet =
            TheMode() == Mode::Off && fetchesFirst &&
            (record.change == Change::HostFirstStreet || record.change == Change::RenamedThenHostStreet);
        if (overwritesHostStreet && (record.layout == Layout::StreetIsCompany ||
                                     record.layout == Layout::CompanyOnTop || record.layout == Layout::CompanyOnly))
            return true;
        const bool overwritesUnderNewerQuickBooks = record.change == Change::HostStreetThenPhone &&
                                                    TheMode() != Mode::SavedNeverOverwrite &&
                                                    (fetchesFirst || TheMode() != Mode::Off);
        if (overwritesUnderNewerQuickBooks && record.layout == Layout::StreetIsCompany) return true;
        // Nor, from the second fetch on, the old line of a company renamed in QuickBooks where no street stands below.
        return record.layout == Layout::CompanyOnly && record.change == Change::QuickBooksCompany;
    }

    /// Every line that is wrong, with what was expected.
    std::vector<std::string> Faults(const Record& record) {
        std::vector<std::string> faults;
        const Streets host = HostStreets(record);
        if (host != Trimmed(record.host.streets))
            faults.push_back(
                fmt::format("the host holds {}, not {}", Shown(host), Shown(Trimmed(record.host.streets))));
        if (record.layout == Layout::OlderModify && !record.isModified) return faults;
        // The company and the first street that an earlier version's modify joined in one line are two lines.
        Streets lines;
        for (const std::string& line : QuickBooksLines(record)) {
            for (const std::string& part : Split(line, "\r\n")) {
                if (!part.empty()) lines.push_back(part);
            }
        }
        // QuickBooks holds no empty line, and a line cut to its length.
        Streets expected;
        for (const std::string& street : record.quickBooks.streets) {
            if (!street.empty()) expected.push_back(Left(street, 41));
        }
        Streets streets = lines;
        if (!lines.empty() && record.addressees.contains(lines[0]) && lines.size() == expected.size() + 1)
            streets.erase(streets.begin());
        if (streets != expected)
            faults.push_back(fmt::format("QuickBooks holds {}, not {}", Shown(lines), Shown(expected)));
        // The company above a first street that is the company is the one line that may stand twice.
        const bool mayRepeat = streets.size() < lines.size() && !streets.empty() && streets[0] == lines[0];
        for (std::size_t line = mayRepeat ? 1 : 0; line < lines.size(); ++line) {
            if (std::count(lines.begin() + (mayRepeat ? 1 : 0), lines.end(), lines[line]) > 1)
                faults.push_back(fmt::format("QuickBooks holds {} twice", lines[line]));
        }
        const Element found = company.Find(Kind(), record.id);
        if (found.Text(fmt::format("{}/City", Block())) != "Bath" ||
            found.Text(fmt::format("{}/PostalCode", Block())) != "BA1 1AA")
            faults.push_back("QuickBooks lost the city or the postal code");
        const Recordset row =
            office.db.Open(Sql{"SELECT city, zip, company_name FROM address WHERE address_id = ?", AddressId(record)});
        if (row.Text("city") != "Bath" || row.Text("zip") != "BA1 1AA")
            faults.push_back("the host lost the city or the postal code");
        if (found.Text("CompanyName") != record.quickBooks.company)
            faults.push_back(fmt::format("QuickBooks' company is {}", found.Text("CompanyName")));
        if (row.Text("company_name") != record.host.company)
            faults.push_back(fmt::format("the host's company is {}", row.Text("company_name")));
        return faults;
    }

private:
    bool m_isModeApplied = false;
};

std::string ChangeName(Change change) {
    static const char* const names[] = {"none",
                                        "host-company",
                                        "host-street",
                                        "host-street2",
                                        "qb-company",
                                        "qb-street",
                                        "qb-street2",
                                        "qb-company-then-host-street",
                                        "host-street-then-qb-phone"};
    return names[static_cast<int>(change)];
}

std::string LayoutName(Layout layout) {
    static const char* const names[] = {"added-in-host",
                                        "added-without-street",
                                        "company-on-top",
                                        "street-on-top",
                                        "attention",
                                        "company-only",
                                        "no-street",
                                        "long-street",
                                        "street-is-company",
                                        "older-modify",
                                        "earlier-without-street",
                                        "earlier-with-streets"};
    return names[static_cast<int>(layout)];
}

TEST_P(AddressTable, HoldsWhatWasTypedLast) {
    const Sequence& sequence = *GetParam().sequence;
    std::vector<Record> records;
    int number = 0;
    for (const Layout layout : kLayouts) {
        for (const Change change : kChanges) {
            // Which of the two copies of its street a QuickBooks user retypes is no rule's to know.
            if (layout == Layout::OlderModify &&
                (change == Change::QuickBooksFirstStreet || change == Change::QuickBooksSecondStreet))
                continue;
            records.push_back(Start(layout, change, ++number));
        }
    }
    // The host's records go to QuickBooks and all come back, before anybody edits them.
    ASSERT_TRUE(Send(Table()) && Fetch(Table()));
    for (Record& record : records) {
        Link(record);
        record.changedInQuickBooks = HostNow();
        Age(record);
        Rename(record);
    }
    ASSERT_TRUE(Fetch(Table()));
    for (Record& record : records) Fetched(record);
    ApplyMode();

    for (Record& record : records) Edit(record);
    for (const bool isSend : sequence.steps) {
        system.Advance(std::chrono::minutes(10));
        ASSERT_TRUE(isSend ? Send(Table()) : Fetch(Table()));
        for (Record& record : records) isSend ? Sent(record) : Fetched(record);
    }

    for (const Record& record : records) {
        if (IsKept(record)) continue;
        for (const std::string& fault : Faults(record)) {
            ADD_FAILURE() << (IsVendor() ? "vendor " : "client ") << LayoutName(record.layout) << ", "
                          << ChangeName(record.change) << ", " << sequence.name << ": " << fault;
        }
    }
}

std::vector<Param> Params() {
    std::vector<Param> params;
    for (const Entity entity : {Entity::Client, Entity::Vendor}) {
        for (const ModeName& mode : kModes) {
            for (const Sequence& sequence : kSequences) params.push_back({entity, mode, &sequence, "US"});
        }
        // Where the editions differ in the state's element and their lines' limits, one mode is enough.
        for (const char* country : {"CA", "UK"}) params.push_back({entity, kModes[0], &kSequences[3], country});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(, AddressTable, testing::ValuesIn(Params()), [](const testing::TestParamInfo<Param>& each) {
    std::string name = fmt::format("{}_{}_{}_{}", each.param.entity == Entity::Vendor ? "Vendor" : "Client",
                                   each.param.mode.name, each.param.sequence->name, each.param.country);
    std::ranges::replace(name, '-', '_');
    return name;
});

}  // namespace
}  // namespace plqb
