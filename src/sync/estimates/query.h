#pragma once

#include "platform/qbxml/request.h"
#include "services/reader.h"

namespace plqb {

/// The query of the qbXML way: the same filters as `kEstimateSource`, in a document of its own.
MessageSet EstimateQuery_QBXML(const QueryFilters& filters);

}  // namespace plqb
