// Feeds damaged answers of QuickBooks to the imports of every table, on both ways.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/damaged_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plqb::FetchWithJoinedAnswers({reinterpret_cast<const char*>(data), size});
    return 0;
}
