#pragma once

// The requests that are made of one row of the expense codes' send query.

#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// Fills an ItemOtherChargeAdd.
void AssignExpenseCodeFldValues(RequestElement item, const Recordset& row, std::string_view name);

/// Fills the modify of `record`, in that record's kind and form.
void QBAssignExpCodeFldValues(RequestElement item, const Recordset& row, const Element& record);

// The same two on the qbXML way.
void FillNewExpenseItem_QBXML(RequestElement item, const Recordset& row, std::string_view name);
void FillChangedExpenseItem_QBXML(RequestElement item, const Recordset& row);

}  // namespace plqb
