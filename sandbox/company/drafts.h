#pragma once

// A draft holds what was said about a record, in the record's own elements, before anything is looked up or filled in.

#include "sandbox/company/fields.h"
#include "sandbox/company/kinds.h"
#include "sandbox/company/node.h"

namespace plqb::sandbox::qb {

Node DraftOf(const Kind& kind, const RecordFields& fields);

/// From the content of a request, such as CustomerAdd, or from a ...Ret record. An empty value is withheld.
Node DraftOf(const Kind& kind, const Element& content);

/// Changes what the draft names. Repeating elements and references are replaced as a whole.
void Merge(Node& record, const Node& draft);

}  // namespace plqb::sandbox::qb
