#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace plqb::sandbox {

/// One element of a record, by its path: `{"BillAddress/City", "Leeds"}`.
///
/// A reference takes an id or a full name as it is: `{"CustomerRef", "Acme:Tower"}`. `kNull` keeps an element absent
/// that the company would fill in, and in a change removes it.
struct RecordField {
    std::string path;
    Value value;
    std::vector<RecordField> content;  ///< see `Line`
};

using RecordFields = std::vector<RecordField>;

/// One more of a repeating element: `Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Quantity", 2}})`.
inline RecordField Line(std::string path, RecordFields content) {
    return {std::move(path), kNull, std::move(content)};
}

}  // namespace plqb::sandbox
