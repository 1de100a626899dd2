#pragma once

// How the SDK way asks for invoices and credit memos. Both come with their lines.

#include "services/reader.h"

namespace plqb {

/// Takes the filters' names as a range of invoice numbers.
extern const RecordSource kInvoiceSource;

/// Disregards the filters' names.
extern const RecordSource kCreditMemoSource;

}  // namespace plqb
