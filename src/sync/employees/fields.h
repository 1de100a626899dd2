#pragma once

// Fills the add or the modify of an employee or a vendor from a row of its send query.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "sync/common/links.h"
#include "sync/employees/employees.h"

namespace plqb {

/// Of the requests of the qbXML way.
inline constexpr QBVersion kStaffVersion{3, 0};

/// What the host stores for a name that it does not know; it is never sent.
inline constexpr std::string_view kMissingData = "Missing Data";

/// What QuickBooks is given for a state where it insists on one; it is never stored.
inline constexpr std::string_view kNoState = "None";

/// The most characters of a vendor's country that a send writes.
inline constexpr std::size_t kSentCountryLength = 13;

/// The first address line of an earlier version's vendor modify: its company and, on a line of its own within it, its
/// street, as far as the line holds them. The import takes the street back from it.
std::string VendorFirstLine(std::string_view company, std::string_view street);

/// Whether a vendor's first address line names the vendor rather than giving a street. QuickBooks starts an address
/// with the vendor's name, and the sends start it with the company; either may have been renamed in QuickBooks since,
/// so the company that the host held before the import names the vendor as well.
bool IsVendorAddressee(std::string_view line, const Element& vendor, std::string_view heldCompany);

/// Whether a vendor's streets stand below an addressee in QuickBooks' first line, as a fetch reads them
/// (`HasStreetsBelow`), with the company and the first street that the host holds.
bool VendorStreetsBelow(const Element& vendor, std::string_view heldCompany, std::string_view heldStreet);

struct StaffRequest {
    Staff staff;
    bool isAdd;
    int attempt = 0;                    ///< of an add whose name was in use; its number goes in front of the first name
    const Element* record = nullptr;    ///< of a modify: the person as QuickBooks holds them
    std::optional<int> nameAttempt;     ///< of a modify: the add's, as `RecordedNameAttempt` has it
    bool keepsQuickBooksNames = false;  ///< of a modify: `KeepsQuickBooksNames`
};

/// A person's names as the send row holds them, joined as an add writes them down where it numbers them.
std::string NamesOfRow(const Recordset& row);

/// The request of a modify, with what the add wrote down of the person's name.
StaffRequest ModifyRequest(Staff staff, const Element& record, const Recordset& row,
                           const std::optional<NameAttempt>& add);

/// Takes a modify's names out again, so that QuickBooks keeps its own (`KeepsQuickBooksNames`).
void LeaveQuickBooksNames(RequestElement person);

/// A person's names as the send reads them: those of the mailing address, and the contact's name.
struct HostNames {
    Value first, middle, last;
    std::string contactName, contactId;
    std::optional<int> nameAttempt;  ///< the add's, as `RecordedNameAttempt` has it
};

/// What a send writes as a person's names, cut as QuickBooks keeps them; empty where it writes none. An employee's
/// name is the one that QuickBooks makes of the other three, also where the host's name is not made of its own three
/// alike: the add of a person without a first name sends the whole name as the first.
struct SentNames {
    std::string first, middle, last, name;
};

/// Those of a modify, or of an add at its attempt.
SentNames NamesSentFor(const HostNames& names, const StaffRequest& request);

/// Whether QuickBooks' value of that name is what a send made of the host's names: a modify's (0), or an add's at
/// some attempt. Nothing when it is neither, that is, when it was changed in QuickBooks.
std::optional<int> SentAttemptOf(std::string_view quickBooksValue, const HostNames& names, Staff staff,
                                 std::string SentNames::*part);

/// Whether QuickBooks still holds, in one of a person's names, the number that their add put there because the name was
/// in use. Once a user renames the person, a number in front is the user's, also one that the add once wrote.
bool HoldsAddsNumber(const Element& record, const HostNames& names, Staff staff);

/// The name that a fetch gives a person whom it adds to the host, at each attempt from 0, in a contact name of `width`
/// characters. No two of the host's employees share a name, nor does a vendor share one with an employee, so the
/// numbers pile up in front: Smith, 1Smith, 21Smith.
std::string FetchedName(std::string_view quickBooksName, std::size_t width, int attempt);

/// Writes down that a fetch gave the contact the name of `attempt`, a number of QuickBooks' name, because a host
/// employee had the name itself.
void RecordNumberedOnFetch(Connection& db, std::string_view contactId, int attempt, std::string_view quickBooksName);

/// Whether the host's name is the one that a fetch numbered of QuickBooks' name, because a host employee had it, and
/// neither side has renamed the person since. Each side then keeps its own: QuickBooks' name is in use in the host, and
/// the host's may be in use in QuickBooks. A name that a user typed on either side, numbered or not, is no such name,
/// except where an earlier version linked the person: its fetch wrote nothing down, and any such number is the fetch's.
bool IsNumberedOnFetch(Connection& db, const HostNames& host, std::string_view quickBooksName, std::size_t width);

/// An employee's hire date, a vendor's opening-balance date: the day on which the host made the contact.
Value HireDateOf(const Recordset& row);

void AssignEmployeeFldValues(RequestElement person, const Recordset& row, const StaffRequest& request, Connection& db);

/// The first name that an add of the qbXML way writes at each attempt, with a retry's number in front; a modify writes
/// the first, or keeps a retry's that QuickBooks holds.
SentName FirstNameSent_QBXML(const Recordset& row, Staff staff);

/// `HoldsAddsNumber` on the qbXML way, for the host's row, of an add that QuickBooks took at `attempt`.
bool HoldsAddsNumber_QBXML(const Element& record, const Recordset& row, Staff staff, int attempt);

void AssignEmployeeFldValues_QBXML(RequestElement person, const Recordset& row, const StaffRequest& request);

}  // namespace plqb
