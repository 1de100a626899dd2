#pragma once

// Names, the tree of a list, and references.

#include "sandbox/company/books.h"

namespace plqb::sandbox::qb {

// The accounts that a transaction takes when it names none.
inline constexpr std::string_view kReceivables = "Accounts Receivable";
inline constexpr std::string_view kPayables = "Accounts Payable";

/// Gives each reference in the node both the id and the full name of its target. One that names nothing is withheld.
void ResolveReferences(const Store& store, const Kind& owner, Node& node, Source source);

bool HasNameParts(const Node& record);

/// Makes an employee's name of its parts, when it has any. Other records stay as they are.
void NameEmployee(Node& record);

/// Sets `FullName` and `Sublevel`. Refuses a name that is blank or taken, and a parent that lies below the record.
void PlaceInList(const Store& store, const Kind& kind, Node& record);

/// Lets the full names below a record follow its own.
void RenameDescendants(Store& store, const Entry& parent);

}  // namespace plqb::sandbox::qb
