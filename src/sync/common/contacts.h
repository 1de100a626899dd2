#pragma once

// Names, addresses and phone numbers, as clients, jobs, employees and vendors all have them.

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

/// A kind of row in the host table `communications`.
struct CommunicationKind {
    std::string_view typeId;
    int sortOrder;
    int systemType;
};

inline constexpr CommunicationKind kPhone{"{0000000A-0000-0000-0000-000000000000}", 1, 1};
inline constexpr CommunicationKind kAltPhone{"{00000001-0000-0000-0000-000000000000}", 2, 1};
inline constexpr CommunicationKind kEmail{"{00000002-0000-0000-0000-000000000000}", 3, 4};
inline constexpr CommunicationKind kFax{"{00000007-0000-0000-0000-000000000000}", 4, 2};

/// Communications hang on one address of a contact.
struct ContactAddress {
    std::string contactId;
    std::string addressId;
};

/// The number or the e-mail address; Null when there is none.
Value FindCommunication(Connection& db, const ContactAddress& owner, const CommunicationKind& kind);

/// Drops the owner's entry of that kind and, unless `description` is Null, adds a new one that carries the link.
void ReplaceCommunication(Connection& db, const ContactAddress& owner, const CommunicationKind& kind,
                          const Value& description, std::string_view link);

/// A phone number of a record as the host stores it, without punctuation; Null when the record has none.
Value StoredPhoneNumber(const Element& record, std::string_view field);

}  // namespace plqb
