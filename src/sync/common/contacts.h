#pragma once

// Names, addresses and phone numbers, as clients, jobs, employees and vendors all have them.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// "Province" in Canada, "County" in the UK, else "State".
std::string_view StateElement(std::string_view country);

struct PersonName {
    std::string first, middle, last;
};

/// The record's own name parts; when it has neither a first nor a last name, its Contact split at the blanks, with all
/// but the last word run together as the first name.
PersonName PersonNameOf(const Element& record);

/// What QuickBooks takes in one line of an address.
inline constexpr std::size_t kAddressLineLength = 41;

/// Whether QuickBooks' value is what a send writes of the host's value into a field that takes `limit` characters: the
/// value whole, or cut to the field with its vertical tabs blanked or removed (the character 19 too, as the sends of a
/// person's streets remove it).
bool IsSentFormOf(std::string_view quickBooksValue, std::string_view hostValue, std::size_t limit);

/// What a fetch writes into a host column that holds `held`: QuickBooks' value, except where that is what a send wrote
/// of the held value into the field, which is no value that anybody typed, so the held value stays whole. `asSent` is
/// the held value as the send cleans it before the cut, where it cleans more than vertical tabs. Null where QuickBooks
/// has no value.
Value ValueToKeep(const Value& held, const Value& quickBooksValue, std::size_t limit,
                  const std::optional<std::string>& asSent = std::nullopt);

/// Whether an address line names whom the address is for rather than giving a street: it is one of the names, whole
/// or as a send writes it into a line (`IsSentFormOf`), in any case. An empty name names nobody.
bool NamesAddressee(std::string_view line, std::initializer_list<std::string_view> names);

/// The first line of a customer's bill address that the SDK way's send has nothing else to put in, for QuickBooks takes
/// no city without a line above it. It stands for no line at all.
inline constexpr std::string_view kNoAddressLine = ".";

/// QuickBooks' first three lines of an address. A line that the answer leaves out, or the placeholder, is empty.
struct AddressLines {
    std::string first, second, third;
};
AddressLines AddressLinesOf(const Element& address);

/// Where a client's or a vendor's streets stand among QuickBooks' lines: below an addressee in the first line, or from
/// the first line down. A fetch reads them there and a modify writes them there, so that both find the same line. Of
/// three lines, or with no first line, the streets stand below. A first line that is the street the host holds is a
/// street, whatever it names (a building may bear the firm's name). A first line that names the addressee (`names`:
/// the company and the name, as QuickBooks has them and as the host had them), or that the second line repeats, or
/// that stands above the street the host holds, is the addressee's: a company renamed on either side leaves its old
/// name there. Any other first line was typed as a street.
bool HasStreetsBelow(const AddressLines& lines, std::initializer_list<std::string_view> names,
                     std::string_view heldStreet);

/// The same for a modify, whose host streets may have changed since the fetch that read QuickBooks' lines: where the
/// rule finds them from the first line down, but the lines below the first differ from the host's streets in fewer
/// places than the lines from the first, the first line is an addressee's that the fetch knew as such and the host's
/// user has since typed another street under. A first line that the second repeats is a street that an earlier
/// modify wrote again below it, so the streets stand from the first line down.
bool HasStreetsBelowForModify(const AddressLines& lines, std::initializer_list<std::string_view> names,
                              std::string_view street, std::string_view street2);

/// Whether the line is what an earlier version's vendor modify wrote into the first line: the company, and the street
/// on a line of its own within it, as far as the line holds them. No QuickBooks user types a line break into a line, so
/// a line that holds one is such a line whatever company it names, also a company renamed since.
bool JoinsCompanyAndStreet(std::string_view line);

/// Of such a line, the company before the break.
std::string_view JoinedCompany(std::string_view line);

/// Of such a line, the street after the break. Where nothing follows the break, the vendor had no street when the line
/// was written: there is no street in it, as in a line that QuickBooks' answer leaves out.
std::string_view JoinedStreet(std::string_view line);

/// What a modify of a client or a vendor writes into QuickBooks' address lines, from the host's row.
struct StreetsToSend {
    std::string company;    ///< as the host holds it
    Value street, street2;  ///< as the host holds them; Null where it holds none
    /// What the send makes of a text before it cuts it to a line.
    std::string (*clean)(std::string_view);
    /// A customer's: QuickBooks takes no city without a line above it, so where no line is left the first is the
    /// placeholder.
    bool needsALine = false;
    /// A vendor's: an earlier version's modify joined its company and its first street in the first line.
    bool mayJoinStreet = false;
};

/// A modify writes the street lines where the fetch reads them (`HasStreetsBelowForModify`), those that the host holds
/// empty too, so that no line that the host no longer has stays in QuickBooks to come back as a street; a street that
/// the host does not hold (Null) leaves QuickBooks' line as it is. Below an addressee it leaves that line as QuickBooks
/// has it, unless the host renamed the company that it names; a first line that joins the company and the street
/// becomes the company's alone. `record` is the client or the vendor as QuickBooks holds it, and `addressField` its
/// address.
void FillModifiedStreets(RequestElement address, const Element& record, std::string_view addressField,
                         const StreetsToSend& host);

/// The kinds of row in the host table `communications`.
namespace communication {

inline constexpr std::string_view kPhone = "{0000000A-0000-0000-0000-000000000000}";
inline constexpr std::string_view kAltPhone = "{00000001-0000-0000-0000-000000000000}";
inline constexpr std::string_view kEmail = "{00000002-0000-0000-0000-000000000000}";
inline constexpr std::string_view kMobile = "{00000003-0000-0000-0000-000000000000}";  ///< a vendor's alternate phone
inline constexpr std::string_view kPager = "{00000004-0000-0000-0000-000000000000}";
inline constexpr std::string_view kFax = "{00000007-0000-0000-0000-000000000000}";

}  // namespace communication

/// Communications hang on one address of a contact.
struct ContactAddress {
    std::string contactId;
    std::string addressId;
    /// An employee's or a vendor's entries are found by their address alone, also one that names no contact.
    bool isFoundByAddress = false;
};

/// The number or the e-mail address; Null when there is none.
Value FindCommunication(Connection& db, const ContactAddress& owner, std::string_view kind);

/// Drops the owner's entry of that kind; of several, the first.
void DeleteCommunication(Connection& db, const ContactAddress& owner, std::string_view kind);

void AddCommunication(Connection& db, const ContactAddress& owner, std::string_view kind, const Value& description,
                      Assignments columns);

/// A phone number of a record as the host stores it, without punctuation; Null when the record has none.
Value StoredPhoneNumber(const Element& record, std::string_view field);

}  // namespace plqb
