/*
 * Keeps a test's record of edits made in the host database and in QuickBooks, and works out which
 * differences between the two a transfer accounts for. The Model part holds shared state: Touched
 * notes an edit, its time and its side, Watch follows a typed value, and Release drops edits once
 * they have travelled both ways. Touched erases the watches of the keys it is given, so a watch
 * for an edit has to be set after the edit is noted. The Trip part reads both sides afresh through
 * office.db and company and compares their values. Free helpers bring phones, rates, days and
 * durations to one form first, so that a difference in notation does not count as a change.
 */
#include <fmt/core.h>

#include <algorithm>
#include <regex>

#include "platform/guid.h"
#include "platform/qbxml/request.h"
#include "platform/text.h"
#include "system/round_trip_parts.h"

namespace plqb::trip {

// Drops everything but the ASCII digits, so "(555) 010-2000" and "555.010.2000" both become
// "5550102000". Text without digits gives an empty string, which equals the result for an empty
// phone.
std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

bool IsPhone(const std::string& field) {
    // The pattern is compiled once and has to match the whole field name: "/Fax" is a phone,
    // "/FaxNote" is not.
    static const std::regex phone(
        "ClientPhone|ClientMainPhone|ClientFax|EmpHPhone|EmpContactPhone|MobileNumber|"
        "EmpHFax|/(Phone|AltPhone|Mobile|Pager|Fax)");
    return std::regex_match(field, phone);
}

// Suffixes catch a price at any depth, such as "/SalesOrPurchase/Price". "/SalesPrice" needs its
// own test because it does not end in "/Price".
bool IsRate(const std::string& field) {
    return field == "bill_rate" || field == "AC_BillRate" || field.ends_with("/Price") ||
           field.ends_with("/SalesPrice");
}

std::string MoneyText(const std::string& text) {
    // An empty text and the word "NULL" both become empty, so they compare as equal and stay
    // distinct from "0.00".
    if (text.empty() || text == "NULL") return {};
    try {
        return fmt::format("{:.2f}", std::stod(text));
    } catch (const std::exception&) {
        // Text that does not begin with a number makes std::stod throw and is handed back
        // unchanged, so it can still be compared as plain text.
        return text;
    }
}

std::string PriceOf(const Element& item) {
    for (const char* path : {"SalesOrPurchase/Price", "SalesAndPurchase/SalesPrice"}) {
        // The first path that the item has decides, and the second is then not read. An item with
        // neither gives an empty string.
        if (item.Has(path)) return MoneyText(item.Text(path));
    }
    return {};
}

// The field's kind chooses the comparison: "12.5" and "12.50" are the same rate but would differ
// as the text of any other field.
bool IsSameHeldValue(const std::string& field, const std::string& was, const std::string& is) {
    if (IsPhone(field)) return DigitsOf(was) == DigitsOf(is);
    if (IsRate(field)) return MoneyText(was) == MoneyText(is);
    return was == is;
}

std::string StateLine(const std::string& country) {
    if (country == "CA") return "Province";
    return country == "UK" ? "County" : "State";
}

bool Contains(const std::vector<std::string>& values, const std::string& value) {
    return std::ranges::find(values, value) != values.end();
}

std::vector<std::string> Lines(std::initializer_list<std::string> lines) {
    return lines;
}

std::vector<std::string> QuickBooksLinesOf(const Element& record, const char* block) {
    std::vector<std::string> lines;
    if (!record) return lines;
    // Blank lines are skipped, so a position in the result is not the number of the address line:
    // with only Addr1 and Addr3 filled, the list has two entries.
    for (int line = 1; line <= 4; ++line) {
        const std::string text = record.Text(fmt::format("{}/Addr{}", block, line));
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

void Model::Touched(const std::string& key, std::vector<enTables> tables, const std::string& link) {
    // The braces copy both strings, so they stay valid even if the caller passed references into a
    // watch that is erased below.
    for (const std::string& each : {key, link}) {
        if (each.empty()) continue;
        // The key and the link each get a touch of their own with the full table list, and the two
        // are released independently of each other.
        m_touches.push_back({each, tables});
        // Only the latest time for each side is kept; the entry for the other side stays as it
        // was.
        m_editedAt[each][m_side] = m_now();
        // A later edit of the record, on either side, decides anew what travels.
        std::erase_if(m_watches, [&](const auto& watch) { return watch.first == each || watch.second.link == each; });
    }
}

// A record edited several times has several touches; the set folds them into one key.
std::set<std::string> Model::TouchedKeys() const {
    std::set<std::string> touched;
    for (const Touch& touch : m_touches) touched.insert(touch.key);
    return touched;
}

// Marks one direction of travel on the touches that the given tables carry. One carried table is
// enough to mark a touch, and the marks last between calls: a send sets sent, a later fetch sets
// fetched, and only then is the touch dropped.
void Model::Release(bool isSend, const std::vector<enTables>& tables) {
    for (Touch& touch : m_touches) {
        for (const enTables table : touch.tables) {
            if (Carries(tables, isSend, table)) (isSend ? touch.sent : touch.fetched) = true;
        }
    }
    std::erase_if(m_touches, [](const Touch& touch) { return touch.sent && touch.fetched; });
}

// Needs an edit on both sides and a strictly later one in QuickBooks. Equal times give false, as
// does a record edited on one side only.
bool Model::IsChangedInQuickBooksAfterHost(const std::string& record) const {
    const auto edited = m_editedAt.find(record);
    return edited != m_editedAt.end() && edited->second.contains("host") && edited->second.contains("QuickBooks") &&
           edited->second.at("QuickBooks") > edited->second.at("host");
}

bool Model::IsProtected(const std::string& table, const std::string& key) const {
    const auto keys = m_protected.find(table);
    return keys != m_protected.end() && keys->second.contains(key);
}

// Lists protected keys that are no longer among the rows held afterwards. A lost key is also
// removed from the protected set, so a second call does not report it again.
std::vector<std::string> Model::LostProtected(const Holdings& after) {
    std::vector<std::string> lost;
    for (auto& [table, keys] : m_protected) {
        const auto rows = after.rows.find(table);
        std::erase_if(keys, [&](const std::string& key) {
            // A table that is absent from the holdings counts as having no rows, so all its
            // protected keys are lost.
            if (rows != after.rows.end() && rows->second.contains(key)) return false;
            lost.push_back(table + " " + key);
            return true;
        });
    }
    return lost;
}

void Model::Watch(const std::string& record, trip::Watch watch) {
    // An earlier watch on this record ends here even if the new one turns out not to be kept
    // below.
    m_watches.erase(record);
    // The other side changed the same record at the same instant: a tie, which the transfer that runs first wins.
    const std::string other = watch.isTypedInHost ? "QuickBooks" : "host";
    // The link is checked as well because an edit on the other side may have been noted under
    // either key. Touched stores no empty key, so an empty link finds nothing it noted.
    for (const std::string& key : {record, watch.link}) {
        const auto edited = m_editedAt.find(key);
        if (edited == m_editedAt.end()) continue;
        const auto at = edited->second.find(other);
        if (at != edited->second.end() && at->second == m_now()) watch.isTied = true;
    }
    // The other side's value is read before any transfer that follows, which gives a later check
    // its starting point.
    if (watch.there) watch.before = watch.there();
    // A value that this side does not hold exactly as typed is not watched, since its transfer
    // could not be judged against the typed text. Without a reader for this side the watch is
    // kept.
    const bool isKept = !watch.here || watch.here() == watch.typed;
    if (isKept) m_watches.emplace(record, std::move(watch));
}

void Model::EndWatches(const std::function<bool(const std::string& record, const trip::Watch& watch)>& isEnded) {
    for (auto each = m_watches.begin(); each != m_watches.end();) {
        if (isEnded(each->first, each->second)) {
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns and advances by itself only when nothing was erased.
            each = m_watches.erase(each);
        } else {
            ++each;
        }
    }
}

// Matches the end of a message against names typed as a street: with "Main St" typed, a message
// ending in holds "Main St" twice is recognised, whatever precedes it.
bool Model::IsTypedTwice(const std::string& unsound) const {
    return std::ranges::any_of(
        m_typedAsStreet, [&](const std::string& name) { return unsound.ends_with("holds \"" + name + "\" twice"); });
}

// Returns a pointer into m_typedSlips, or null when nothing was typed under the key. The caller
// must not use it after that entry is erased.
const TypedSlip* Model::TypedSlipOf(const std::string& key) const {
    const auto typed = m_typedSlips.find(key);
    return typed == m_typedSlips.end() ? nullptr : &typed->second;
}

const TypedSlip* Model::TypedEntryOf(const std::string& id) const {
    const auto typed = m_typedEntries.find(id);
    return typed == m_typedEntries.end() ? nullptr : &typed->second;
}

// Reads durations such as "PT1H30M": digits build a number and the letter after them says how it
// counts, here 60 + 30 = 90 minutes. Letters other than H, M and S add nothing and reset the
// number.
long Trip::MinutesOf(const std::string& duration) {
    long minutes = 0;
    long number = 0;
    for (const char c : duration) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            continue;
        }
        if (c == 'H') minutes += number * 60;
        if (c == 'M') minutes += number;
        // Seconds are rounded to the nearest minute, half upwards: 29 gives (29 + 30) / 60 = 0 and
        // 30 gives 1.
        if (c == 'S') minutes += (number + 30) / 60;
        number = 0;
    }
    return minutes;
}

// A null and an empty date both become an empty string, so a missing day compares as equal on both
// sides.
std::string DayOf(const Value& date) {
    return date.IsNull() || date.Text().empty() ? std::string() : date.Date().ToIsoDate();
}

SlipValues Trip::ValuesOfEntry(const Element& entry) {
    const std::string billable = entry.Text("IsBillable");
    // An entry without the IsBillable element counts as billable; only a present value other than
    // "true" or "1" makes it non-billable.
    return {MinutesOf(entry.Text("Duration")), billable.empty() || billable == "true" || billable == "1",
            DayOf(entry.Get("TxnDate"))};
}

// Maps each slip's id to its values and its QuickBooks link. The values take the same form as
// those of ValuesOfEntry, so the two can be compared directly.
std::map<std::string, std::pair<SlipValues, std::string>> Trip::HostTimeSlips() {
    std::map<std::string, std::pair<SlipValues, std::string>> slips;
    for (const Recordset& row : office.db.Open(
             Sql{"SELECT time_expense_id, hours, charge_status_id, QBLinkID, COALESCE(slip_date, create_date) AS "
                 "slip_day FROM time_expense WHERE slip_type_id = 1"})) {
        // Hours are stored as fractions and rounded to whole minutes: 1.25 becomes 75. Rounding
        // rather than truncating keeps a fraction such as 0.1 from losing a minute through binary
        // error. Null hours count as zero and a null charge status as not billable.
        slips[row.Text("time_expense_id")] = {{std::lround(row["hours"].Or(0.0).Double() * 60),
                                               row["charge_status_id"].Or(0).Int() == 1, DayOf(row["slip_day"])},
                                              row.Text("QBLinkID")};
    }
    if (!IsAustralian()) return slips;
    for (const Recordset& row : office.db.Open(
             Sql{"SELECT TEID, TEHours, TEBill, QBLinkID, TEDate FROM TimeEntry WHERE VendorBillID IS NULL"})) {
        // An id that time_expense also holds is skipped, so that table's row is not replaced by
        // the one from TimeEntry.
        if (office.db.Exists(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", row.Text("TEID")})) continue;
        slips[row.Text("TEID")] = {
            {std::lround(row["TEHours"].Or(0.0).Double() * 60), row["TEBill"].Or(0).Int() != 0, DayOf(row["TEDate"])},
            row.Text("QBLinkID")};
    }
    return slips;
}

std::map<std::string, SlipValues> Trip::QuickBooksTimeEntries() {
    std::map<std::string, SlipValues> entries;
    for (const Element& entry : company.All("TimeTracking")) entries[IdOf(entry)] = ValuesOfEntry(entry);
    return entries;
}

bool Trip::HoldsEntry(const std::string& id) {
    // The second table is queried only for an Australian office, in line with HostTimeSlips.
    return office.db.Exists(Sql{"SELECT * FROM time_expense WHERE QBLinkID = ?", id}) ||
           (IsAustralian() && office.db.Exists(Sql{"SELECT * FROM TimeEntry WHERE QBLinkID = ?", id}));
}

std::vector<std::string> Trip::HostRatesOf(const std::string& id) {
    std::vector<std::string> rates;
    for (const Sql& query : {Sql{"SELECT bill_rate FROM pref_job_codes WHERE QBLinkID = ?", id},
                             Sql{"SELECT bill_rate FROM project_job_code WHERE QBLinkID = ?", id},
                             Sql{"SELECT AC_BillRate FROM Activity WHERE QBLinkID = ?", id},
                             Sql{"SELECT default_amount FROM account_code WHERE QBLinkID = ?", id},
                             Sql{"SELECT ExpCost FROM Expense WHERE QBLinkID = ?", id}}) {
        // An empty rate is taken as zero and becomes "0.00", because MoneyText alone would leave
        // it empty and it would not match a price of zero.
        for (const std::string& rate : Column(query)) rates.push_back(MoneyText(rate.empty() ? "0" : rate));
    }
    return rates;
}

std::map<std::string, Trip::Communication> Trip::CommunicationsOf() {
    std::map<std::string, Communication> held;
    for (const Recordset& row : office.db.Open(
             Sql{"SELECT contact_id, address_id, QBLinkID, communication_type_id, description FROM communications "
                 "ORDER BY sort_order, communication_id"})) {
        Communication entry{row.Text("contact_id"), row.Text("address_id"), row.Text("QBLinkID"),
                            row.Text("communication_type_id"), row.Text("description")};
        // The key joins contact, address and kind, and emplace keeps the first entry for it, so
        // the row that comes first in the sort order wins. The key text is complete before the
        // entry is moved, as std::move itself moves nothing.
        held.emplace(entry.contact + " " + entry.address + " " + entry.kind, std::move(entry));
    }
    return held;
}

// Tells whether a vendor's first name was filled from the contact's whole name, which is accepted
// only while the mailing address has no first name of its own. The key is the vendor's QuickBooks
// id.
bool Trip::IsFirstNameOfVendorsName(const std::string& group, const std::string& key, const std::string& field,
                                    const std::string& value) {
    if (group != "Vendor" || field != "/FirstName" || value.empty()) return false;
    const Recordset contact = office.db.Open(Sql{"SELECT * FROM contact WHERE QB_ID = ?", key});
    if (contact.Eof()) return false;
    const Recordset address = office.db.Open(
        Sql{"SELECT first_name FROM address WHERE contact_id = ? AND mailing_flag = 1", contact.Text("contact_id")});
    if (!address.Eof() && !address.Text("first_name").empty()) return false;
    // The name is cut to the field's limit before comparing, since a longer name can only arrive
    // shortened.
    return value == Left(contact.Text("contact_name"), MaxLengthAt("VendorAddRq/VendorAdd/FirstName"));
}

// Recognises a vendor's name that lost its leading number, as from "12Smith" to "Smith". The size
// test ensures that at least one character was removed, so the digit test below does not pass on
// an empty prefix.
bool Trip::IsNumberGoneWithItsEmployee(const std::string& group, const std::string& key, const std::string& field,
                                       const std::string& was, const std::string& value) {
    if (group != "contact" || (field != "contact_name" && field != "clc_contact_name_display") || value.empty() ||
        was.size() <= value.size() || !was.ends_with(value))
        return false;
    const std::string number = was.substr(0, was.size() - value.size());
    if (!std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) return false;
    const Recordset contact =
        office.db.Open(Sql{"SELECT QB_ID FROM contact WHERE contact_id = ? AND contact_type = 'Vendor'", key});
    // While the parameter for this contact is still stored, the loss of the number is not accepted
    // as explained.
    if (contact.Eof() || office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBNUMBEREDNAME_" + key}))
        return false;
    const Element vendor = company.Find("Vendor", contact.Text("QB_ID"));
    // The QuickBooks vendor must already bear the bare name, and no other employee contact may
    // hold it, for then the name would still clash.
    return vendor && vendor.Text("Name") == value &&
           !office.db.Exists(Sql{"SELECT * FROM contact WHERE contact_type = 'Employee' AND contact_name = ? AND "
                                 "contact_id <> ?",
                                 value, key});
}

bool Trip::IsBillAddressOfJobsClient(const std::string& group, const std::string& key, const std::string& field,
                                     const std::string& value) {
    // State, Province and County are three names for one host column; StateLine picks among the
    // same names by country.
    static const std::map<std::string, std::string> columns = {
        {"Addr1", "address1"}, {"Addr2", "address2"}, {"City", "city"},     {"State", "state"},
        {"Province", "state"}, {"County", "state"},   {"PostalCode", "zip"}};
    const std::string prefix = "/BillAddress/";
    if (IsAustralian() || group != "Customer" || !field.starts_with(prefix) || value.empty()) return false;
    const std::string name = field.substr(prefix.size());
    const auto column = columns.find(name);
    if (column == columns.end()) return false;
    // A phase's record is filled as its project's job is.
    const Recordset address = office.db.Open(
        Sql{"SELECT address.* FROM Project JOIN address ON address.contact_id = Project.contact_id AND "
            "address.billing_flag = 1 WHERE Project.QBLinkID = ? OR Project.project_id IN (SELECT project_id FROM "
            "project_phase WHERE QBLinkID = ?)",
            key, key});
    if (address.Eof()) return false;
    std::string held = address.Text(column->second);
    // Vertical tabs become spaces before trimming, so one at either end is trimmed away too. The
    // cut to the field's limit comes last, so that trimmed characters do not use up its length.
    std::ranges::replace(held, '\v', ' ');
    return value == Left(Trim(held), MaxLengthAt("CustomerModRq/CustomerMod/BillAddress/" + name));
}

// Tells whether a rate equals one it is derived from. For an item the key is its QuickBooks id and
// the host's rates are the source; for a project's job code the key is its host id and the general
// code is the source. Other groups have no source here and give false.
bool Trip::IsRateFollowed(const std::string& group, const std::string& key, const std::string& field,
                          const std::string& value) {
    if (!IsRate(field)) return false;
    std::vector<std::string> followed;
    if (group.starts_with("Item")) followed = HostRatesOf(key);
    if (group == "project_job_code") {
        for (const std::string& rate :
             Column(Sql{"SELECT Code.bill_rate FROM pref_job_codes Code INNER JOIN project_job_code Project ON "
                        "Project.pref_job_code_id = Code.pref_job_code_id WHERE Project.project_job_code_id = ?",
                        key}))
            followed.push_back(MoneyText(rate.empty() ? "0" : rate));
    }
    // Both sides are in two-decimal form, so "85" matches a stored rate of "85.0".
    return Contains(followed, MoneyText(value));
}

std::vector<std::string> Trip::RatesFollowedByActivity(const std::string& key) {
    const std::string link =
        office.db.Scalar(Sql{"SELECT QBLinkID FROM Activity WHERE ActivityID = ?", key}).Or(std::string()).Text();
    // The host's row of a code has the code's key. A fetch keys the row that it adds by the item's name, which is no
    // code's key: such a row follows its item's code alone.
    const Value code = Guid::Parse(key) ? Value(key) : Value();
    // The test for a non-empty link keeps an unlinked activity from matching codes whose link is
    // empty as well. A key that is no Guid is passed as null, which equals no id in SQL.
    std::vector<std::string> rates =
        Column(Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ? OR (QBLinkID = ? AND ? <> '')",
                   code, link, link});
    if (const Element item = company.Find("ItemService", link)) rates.push_back(PriceOf(item));
    return rates;
}

// Gathers the values that a field may rightly take over from elsewhere. An empty list means no
// source was found. For the host the sources are the current tables and the QuickBooks record; for
// a QuickBooks customer they are the host's contact and billing address.
std::vector<std::string> Trip::Follows(bool isHost, const std::string& group, const std::string& key,
                                       const std::string& field) {
    if (isHost && group == "Activity") return RatesFollowedByActivity(key);
    std::vector<std::string> values;
    // A null column is added as an empty string rather than left out, so the list may contain
    // empty values.
    const auto add = [&](const Value& value) { values.push_back(value.Or(std::string()).Text()); };
    if (isHost && (group == "Client" || group == "Employee")) {
        const bool isClient = group == "Client";
        const std::string link = office.db
                                     .Scalar(isClient ? Sql{"SELECT QBLinkID FROM Client WHERE ClientID = ?", key}
                                                      : Sql{"SELECT QBLinkID FROM Employee WHERE EmployeeID = ?", key})
                                     .Or(std::string())
                                     .Text();
        // The older tables' keys need not be ids of the current ones: compared as texts.
        std::string contact;
        for (const Recordset& row : office.db.Open(Sql{"SELECT contact_id, QBLinkID, QB_ID FROM contact"})) {
            const std::string held = row.Text(isClient ? "QBLinkID" : "QB_ID");
            // Links are compared only when this one is non-empty; otherwise an unlinked client
            // would match a contact that has no link either.
            if (row.Text("contact_id") == key || (!link.empty() && held == link)) contact = row.Text("contact_id");
        }
        if (contact.empty()) return values;
        const Recordset address =
            office.db.Open(isClient ? Sql{"SELECT * FROM address WHERE contact_id = ? AND billing_flag = 1", contact}
                                    : Sql{"SELECT * FROM address WHERE contact_id = ? AND mailing_flag = 1", contact});
        const Element record = company.Find(isClient ? "Customer" : "Vendor", link);
        const char* block = isClient ? "BillAddress" : "VendorAddress";
        if (field == "ClientCompany" || field == "EmpCompany") {
            if (!address.Eof()) add(address["company_name"]);
            add(office.db.Scalar(Sql{"SELECT company_name FROM contact WHERE contact_id = ?", contact}));
            if (record) values.push_back(record.Text("CompanyName"));
        } else if (field == "ClientCity") {
            if (!address.Eof()) add(address["city"]);
            if (record) values.push_back(record.Text(fmt::format("{}/City", block)));
        } else {
            // Any field other than company and city is treated as a street line and may take
            // either host line or any filled QuickBooks line, since lines can shift between
            // positions.
            if (!address.Eof()) {
                add(address["address1"]);
                add(address["address2"]);
            }
            for (const std::string& line : QuickBooksLinesOf(record, block)) values.push_back(line);
        }
    } else if (!isHost && group == "Customer") {
        const Recordset contact = office.db.Open(Sql{"SELECT * FROM contact WHERE QBLinkID = ?", key});
        if (contact.Eof()) return values;
        // Only the name follows the contact's name; every other customer field that is asked about
        // is given the two street lines.
        if (field == "/Name") {
            add(contact["contact_name"]);
        } else {
            const Recordset address = office.db.Open(
                Sql{"SELECT * FROM address WHERE contact_id = ? AND billing_flag = 1", contact.Text("contact_id")});
            if (!address.Eof()) {
                add(address["address1"]);
                add(address["address2"]);
            }
        }
    }
    return values;
}

std::vector<std::pair<std::string, std::string>> Contacts(Trip& trip, const char* type) {
    std::vector<std::pair<std::string, std::string>> contacts;
    // The id breaks ties between equal names, so repeated reads list the contacts in the same
    // order.
    for (const Recordset& row : trip.office.db.Open(Sql{
             "SELECT contact_id, contact_name FROM contact WHERE contact_type = ? ORDER BY contact_name, contact_id",
             std::string(type)})) {
        contacts.emplace_back(row.Text("contact_id"), row.Text("contact_name"));
    }
    return contacts;
}

// Chooses the mailing address or the billing one. People passes true for employees as well as
// vendors, so the flag stands for everyone but customers.
std::string AddressOf(Trip& trip, const std::string& contact, bool isVendor) {
    return trip.office.db
        .Scalar(isVendor ? Sql{"SELECT address_id FROM address WHERE contact_id = ? AND mailing_flag = 1", contact}
                         : Sql{"SELECT address_id FROM address WHERE contact_id = ? AND billing_flag = 1", contact})
        .Or(std::string())
        .Text();
}

// Any kind other than "Customer" and "Vendor" is taken as an employee, here and in the lookups
// below, so a misspelt kind raises no error.
enTables TableOfPerson(std::string_view kind) {
    return kind == "Customer" ? enClients : kind == "Vendor" ? enVendors : enEmployees;
}

// The QuickBooks id sits in a different place for each kind: QBLinkID of contact for customers,
// QB_ID of contact for vendors and QBLinkID of user_table for employees. An unlinked person gives
// an empty string.
std::string LinkOfPerson(Trip& trip, std::string_view kind, const std::string& contact) {
    const Sql query = kind == "Customer" ? Sql{"SELECT QBLinkID FROM contact WHERE contact_id = ?", contact}
                      : kind == "Vendor" ? Sql{"SELECT QB_ID FROM contact WHERE contact_id = ?", contact}
                                         : Sql{"SELECT QBLinkID FROM user_table WHERE contact_id = ?", contact};
    return trip.office.db.Scalar(query).Or(std::string()).Text();
}

// The reverse of LinkOfPerson: it has to search the same columns, or a person's link would not
// lead back to the same contact.
std::string ContactOfRecord(Trip& trip, std::string_view kind, const std::string& id) {
    const Sql query = kind == "Customer" ? Sql{"SELECT contact_id FROM contact WHERE QBLinkID = ?", id}
                      : kind == "Vendor" ? Sql{"SELECT contact_id FROM contact WHERE QB_ID = ?", id}
                                         : Sql{"SELECT contact_id FROM user_table WHERE QBLinkID = ?", id};
    return trip.office.db.Scalar(query).Or(std::string()).Text();
}

std::vector<Person> People(Trip& trip, std::string_view kind) {
    // The host calls a customer "Client" in contact_type, so the kind is translated for this
    // query, while the Person keeps the original word.
    const char* type = kind == "Customer" ? "Client" : kind == "Vendor" ? "Vendor" : "Employee";
    std::vector<Person> people;
    for (const auto& [contact, name] : Contacts(trip, type)) {
        people.push_back({contact, name, AddressOf(trip, contact, kind != "Customer"),
                          LinkOfPerson(trip, kind, contact), std::string(kind), TableOfPerson(kind)});
    }
    return people;
}

std::string HostPhoneOf(Trip& trip, const std::string& address) {
    // Without an address there is nothing to look up, and the result is the same as for an address
    // without a phone.
    if (address.empty()) return {};
    const std::vector<std::string> numbers =
        trip.Column(Sql{"SELECT description FROM communications WHERE address_id = ? AND communication_type_id = ? "
                        "ORDER BY sort_order, communication_id",
                        address, kPhoneKind});
    // The first number in sort order is the one that counts, reduced to digits so that it can be
    // compared with a phone in any notation.
    return numbers.empty() ? std::string() : DigitsOf(numbers.front());
}

}  // namespace plqb::trip
