#pragma once

// The requests that are made of one row of the expense codes' send query.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "sync/common/links.h"

namespace plqb {

/// What the add of an expense code makes of its name. The numbers of its retries pile up in front: 1Travel, 21Travel,
/// 321Travel.
SentName ExpenseCodeNameSent(std::string_view hostName);

/// Fills an ItemOtherChargeAdd with that attempt's name.
void AssignExpenseCodeFldValues(RequestElement item, const Recordset& row, int attempt);

/// Fills the modify of `record`, in that record's kind and form.
void QBAssignExpCodeFldValues(RequestElement item, const Recordset& row, const Element& record);

// The same two on the qbXML way.
void FillNewExpenseItem_QBXML(RequestElement item, const Recordset& row, std::string_view name);
void FillChangedExpenseItem_QBXML(RequestElement item, const Recordset& row);

}  // namespace plqb
