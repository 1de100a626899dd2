#pragma once

// The requests that are made of one row of the expense codes' send query.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// The name that the add of an expense code tries at that attempt. The numbers pile up in front: 1Travel, 21Travel,
/// 321Travel.
std::string NameTriedBy(std::string_view hostName, int attempt);

/// What an add writes as the name of an item for that attempt's name, into that `Name` element.
std::string ItemNameSentAs(RequestElement name, std::string_view hostName, int attempt);

/// Fills an ItemOtherChargeAdd with that attempt's name.
void AssignExpenseCodeFldValues(RequestElement item, const Recordset& row, int attempt);

/// Fills the modify of `record`, in that record's kind and form.
void QBAssignExpCodeFldValues(RequestElement item, const Recordset& row, const Element& record);

// The same two on the qbXML way.
void FillNewExpenseItem_QBXML(RequestElement item, const Recordset& row, std::string_view name);
void FillChangedExpenseItem_QBXML(RequestElement item, const Recordset& row);

}  // namespace plqb
