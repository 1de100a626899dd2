#pragma once

// What the host knows about the lines of a transaction. All of it but the lookups by link is optional: an empty key, no
// row and a failure alike give the empty text.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "services/tables.h"

namespace plqb {

/// The rows that a lookup by links finds, for reading. Every value of the query is a link: a QuickBooks id, or another
/// column that is not a key, such as the project or the number that an application row may lack. When any of them is
/// empty or Null the lookup finds no row, and the database is not asked: while ANSI_NULLS is off, SQL Server takes
/// "= NULL" for true of every row without that link.
Recordset FindByLink(Connection& db, const Sql& query);

/// The first column of the first row that such a lookup finds; Null when it finds none.
Value ScalarByLink(Connection& db, const Sql& query);

/// The ListID of the income account that the project has chosen for that kind of line.
std::string GetQBProjectIncomeAccountID(Connection& db, std::string_view projectId, LineItemType kind);

/// The ListIDs of what a line is about. A service item wins over an other-charge item.
struct LineSubject {
    std::string_view job;
    std::string_view serviceItem;
    std::string_view otherChargeItem;
};

/// The ListID of the line's class: the project's, else its group's, else the item's, else that item's group's.
std::string GetQBClassIDForLine(Connection& db, const LineSubject& line);

enum class LinkedEntity {
    Employee,
    Client,
    Project,
    ProjectPhase,
    Activity,         ///< a project job code, by the company job code that it was made from
    ProjectActivity,  ///< the same, or by its own link when it was made from none
    Expense,
    AccountCode,
};

/// The QuickBooks id that the host record is linked to.
std::string GetQBLinkIDForEntity(Connection& db, LinkedEntity kind, std::string_view key);

/// The item of a time entry's code in the older table, which keys it in two ways: by the project's job code, as the
/// host enters its time, or by the `Activity` row itself, as the fetches of QuickBooks' time and bills write it.
std::string GetQBLinkIDForOlderTimeCode(Connection& db, std::string_view key);

std::string GetValueListDescription(Connection& db, std::string_view valueId);

/// The contact types that make a contact a vendor, for IN (...); 'Nothing' when there are none.
Sql GetVendorContactTypeList(Connection& db);

}  // namespace plqb
