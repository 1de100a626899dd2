#pragma once

// Names, addresses and phone numbers, as clients, jobs, employees and vendors all have them.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/database.h"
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

/// Whether an address line names whom the address is for rather than giving a street: it is one of the names, whole
/// or as a send writes it into a line (its vertical tabs blanked or removed, cut to the line). An empty name names
/// nobody.
bool NamesAddressee(std::string_view line, std::initializer_list<std::string_view> names);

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
