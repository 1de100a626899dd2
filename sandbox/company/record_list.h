#pragma once

#include <vector>

#include "platform/qbxml/response.h"
#include "platform/quickbooks.h"

namespace plqb::sandbox {

/// What the company's `SdkAnswer::Detail` gives.
struct RecordList : SdkList {
    std::vector<Element> records;
};

/// The records of a list that came from the company; none for a null list.
inline std::vector<Element> RecordsOf(const std::shared_ptr<SdkList>& list) {
    return list ? dynamic_cast<const RecordList&>(*list).records : std::vector<Element>();
}

}  // namespace plqb::sandbox
