/*
 * Matches the host's contact data with QuickBooks' records, and decides in which address line a
 * street belongs. A send cuts and cleans a text to fit a field, so nearly every comparison here
 * goes through the list of forms that a send can make of it. The address functions build on that:
 * the lines are read with the placeholder blanked, a rule finds where the streets start, and the
 * modify writes by the same rule as the fetch reads. The functions for `communications` share one
 * WHERE clause, so that a lookup and a delete meet the same rows.
 */
#include "sync/common/contacts.h"

#include <algorithm>
#include <array>

#include "platform/qbxml/request.h"
#include "platform/text.h"
#include "services/cleaning.h"
#include "services/keys.h"
#include "sync/common/links.h"

namespace plqb {
namespace {

// An empty id is bound as Null, which equals nothing in SQL, so an owner without an address id
// finds no entry.
Sql FromCommunications(const ContactAddress& owner, std::string_view kind) {
    if (owner.isFoundByAddress) {
        return Sql{" from communications WHERE address_id = ? AND communication_type_id = ?",
                   NullIfEmpty(owner.addressId), kind};
    }
    return Sql{" from communications WHERE address_id = ? AND contact_id = ? AND communication_type_id = ?",
               NullIfEmpty(owner.addressId), NullIfEmpty(owner.contactId), kind};
}

/// The value whole, and what the sends write of it into a field of that length.
std::array<std::string, 4> SentFormsOf(std::string_view value, std::size_t limit) {
    // With a limit of 41, a text of 50 characters gives itself and its first 41. The tabs go
    // before the cut, so a removed tab lets one more character in, while a blanked one still takes
    // its place.
    return {std::string(value), CutTo(BlankVerticalTabs(value), limit), CutTo(RemoveVerticalTabs(value), limit),
            CutTo(ReplaceEach(value, "\v\x13", ""), limit)};
}

}  // namespace

std::string_view StateElement(std::string_view country) {
    if (country == "CA") return "Province";
    return country == "UK" ? "County" : "State";
}

// "Mary Ann Smith" in Contact gives the first name "MaryAnn" and the last name "Smith". A single
// word stays a first name, with no last name.
PersonName PersonNameOf(const Element& record) {
    PersonName name{record.Text("FirstName"), record.Text("MiddleName"), record.Text("LastName")};
    if (name.first.empty() && name.last.empty()) {
        std::vector<std::string> words = Split(record.Text("Contact"), " ");
        if (words.size() > 1) {
            name.last = words.back();
            words.pop_back();
        }
        name.first = Join(words, "");
    }
    return name;
}

bool IsSentFormOf(std::string_view quickBooksValue, std::string_view hostValue, std::size_t limit) {
    const std::array<std::string, 4> forms = SentFormsOf(hostValue, limit);
    return std::ranges::find(forms, quickBooksValue) != forms.end();
}

// The test is handed to `NameToKeep` as a callback. It compares with `asSent` where that is given,
// because the held text itself may not match what the send cleaned out of it.
Value ValueToKeep(const Value& held, const Value& quickBooksValue, std::size_t limit,
                  const std::optional<std::string>& asSent) {
    return NameToKeep(held, quickBooksValue,
                      [&](std::string_view value) { return IsSentFormOf(value, asSent.value_or(held.Text()), limit); });
}

// An empty name has to be skipped: its forms are empty too, and an empty line would then name an
// addressee.
bool NamesAddressee(std::string_view line, std::initializer_list<std::string_view> names) {
    return std::ranges::any_of(names, [line](std::string_view name) {
        return !name.empty() &&
               std::ranges::any_of(SentFormsOf(name, kAddressLineLength),
                                   [line](const std::string& form) { return EqualsNoCase(line, form); });
    });
}
AddressLines AddressLinesOf(const Element& address) {
    // The placeholder reads as an empty line here, so that "." is not taken for a street or a
    // name.
    const auto line = [&](std::string_view field) {
        std::string text = address.Text(field);
        return text == kNoAddressLine ? std::string() : text;
    };
    return {line("Addr1"), line("Addr2"), line("Addr3")};
}

namespace {

/// Whether QuickBooks' line is the host's street, whole or as a send writes it.
bool IsStreet(std::string_view line, std::string_view street) {
    // Two empty texts count as the same street, which the count of differing lines in a modify
    // relies on. Callers that need a real street check for an empty one first.
    return (line.empty() && street.empty()) || EqualsNoCase(line, street) ||
           IsSentFormOf(line, street, kAddressLineLength);
}

}  // namespace

// The order of the tests is the rule: the held street is looked for in the first line before the
// names are, so that a building named after the firm still counts as a street. The last test needs
// its guard against an empty held street, or a lone first line above an empty second one would
// pass for an addressee.
bool HasStreetsBelow(const AddressLines& lines, std::initializer_list<std::string_view> names,
                     std::string_view heldStreet) {
    if (!lines.third.empty() || lines.first.empty() || EqualsNoCase(lines.first, lines.second)) return true;
    if (!heldStreet.empty() && IsStreet(lines.first, heldStreet)) return false;
    return NamesAddressee(lines.first, names) || (!heldStreet.empty() && IsStreet(lines.second, heldStreet));
}

bool HasStreetsBelowForModify(const AddressLines& lines, std::initializer_list<std::string_view> names,
                              std::string_view street, std::string_view street2) {
    // A first line that the second repeats is a street that an earlier modify wrote again below it: the streets
    // stand from the first line down, and the copy goes.
    if (lines.third.empty() && !lines.first.empty() && EqualsNoCase(lines.first, lines.second)) return false;
    // The repeated line has to be dealt with before this call, which would answer true for it.
    if (HasStreetsBelow(lines, names, street)) return true;
    if (street.empty()) return false;
    const auto misses = [&](const std::string& first, const std::string& second) {
        return (IsStreet(first, street) ? 0 : 1) + (IsStreet(second, street2) ? 0 : 1);
    };
    // Take the lines "Old Acme" and "1 Oak St" with the host's street now "9 Elm St" and no second
    // one. Read from the second line down, one place differs; from the first down, two do, so the
    // streets stand below. A tie leaves them at the first line.
    return misses(lines.second, lines.third) < misses(lines.first, lines.second);
}

bool JoinsCompanyAndStreet(std::string_view line) {
    return line.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view JoinedCompany(std::string_view line) {
    return line.substr(0, line.find_first_of("\r\n"));
}

std::string_view JoinedStreet(std::string_view line) {
    const std::size_t lineBreak = line.find_first_of("\r\n");
    // Without this return, `substr` would throw on a line that has no break.
    if (lineBreak == std::string_view::npos) return {};
    // The cut of a long company may leave the break half.
    return line.substr(lineBreak + (line.substr(lineBreak).starts_with("\r\n") ? 2 : 1));
}

// Works in two branches: streets below an addressee go to Addr2 and Addr3, otherwise to Addr1 and
// Addr2. Both leave Null streets Null when cleaning, as Null and empty mean different things to
// the write.
void FillModifiedStreets(RequestElement address, const Element& record, std::string_view addressField,
                         const StreetsToSend& host) {
    const Element held = record[addressField];
    const std::string first = held.Text("Addr1");
    const AddressLines lines = AddressLinesOf(held);
    const std::string name = record.Text("Name");
    const std::string quickBooksCompany = record.Text("CompanyName");
    const std::initializer_list<std::string_view> names = {name, quickBooksCompany, host.company};
    const auto clean = [&](const Value& text) { return text.IsNull() ? Value() : Value(host.clean(text.Text())); };
    const std::string street = host.street.Text();
    const std::string street2 = host.street2.Text();
    const bool joinsStreet = host.mayJoinStreet && JoinsCompanyAndStreet(first);
    if (joinsStreet || HasStreetsBelowForModify(lines, names, street, street2)) {
        // The company counts as renamed only if the first line still bears QuickBooks' company and
        // not the host's. With "Acme" in both QuickBooks fields and "Apex" in the host, Addr1
        // becomes "Apex"; a contact's name in that line stays.
        const bool renamesCompany = !host.company.empty() && !NamesAddressee(first, {host.company}) &&
                                    NamesAddressee(first, {quickBooksCompany});
        if (joinsStreet || renamesCompany) address["Addr1"].SetCut(host.clean(host.company));
        address["Addr2"].SetCutIfPresent(clean(host.street));
        address["Addr3"].SetCutIfPresent(clean(host.street2));
        const bool hasNoLine =
            lines.first.empty() && lines.second.empty() && lines.third.empty() && street.empty() && street2.empty();
        if (host.needsALine && hasNoLine) address["Addr1"].Set(kNoAddressLine);
        return;
    }
    if (host.needsALine) {
        // The first line holds a street in this branch, and without this return the placeholder
        // would overwrite it although the host holds no streets to send.
        if (host.street.IsNull() && host.street2.IsNull()) return;
        address["Addr1"].SetCut(street.empty() && street2.empty() ? std::string(kNoAddressLine) : host.clean(street));
    } else {
        address["Addr1"].SetCutIfPresent(clean(host.street));
    }
    // The copy of the first line that an earlier modify wrote below it goes.
    const bool repeats = !lines.first.empty() && EqualsNoCase(lines.first, lines.second);
    // Going through `Text()` turns a Null second street into an empty text, which is written and
    // so clears the copy; Null would leave it standing.
    address["Addr2"].SetCutIfPresent(repeats ? Value(clean(host.street2).Text()) : clean(host.street2));
}

Value FindCommunication(Connection& db, const ContactAddress& owner, std::string_view kind) {
    return db.Scalar("SELECT description" + FromCommunications(owner, kind));
}

void DeleteCommunication(Connection& db, const ContactAddress& owner, std::string_view kind) {
    Recordset entries = db.Edit("SELECT *" + FromCommunications(owner, kind));
    // There may be no entry of that kind, and then there is no row to delete.
    if (!entries.Eof()) entries.Delete();
}

// Does not look for an existing entry of that kind, so a second call adds a second row under a new
// id.
void AddCommunication(Connection& db, const ContactAddress& owner, std::string_view kind, const Value& description,
                      Assignments columns) {
    Recordset entry = db.NewRow("communications");
    entry.Set({{"communication_id", NewGUID()},
               {"qz_client_id", 1},
               {"communication_type_id", kind},
               {"address_id", owner.addressId},
               {"contact_id", owner.contactId}});
    entry.Set("description", description.IsNull() ? Value() : entry.Fit("description", description.Text()));
    entry.Set(columns);
    entry.Update();
}

Value StoredPhoneNumber(const Element& record, std::string_view field) {
    return record.Has(field) ? RemoveSpecialChars(record.Text(field)) : Value();
}

}  // namespace plqb
