#include "sync/common/generated_numbers.h"

#include <fmt/format.h>

#include "platform/platform.h"
#include "services/dates.h"

namespace plqb {

std::string GeneratedNumber() {
    const DateTime::Fields now = Now().ToFields();
    // Seven decimals, as many as a float tells apart, and never a comma or an exponent.
    return fmt::format("{}{}{}{}{:.7f}", now.year, now.month, now.minute, now.second, TheSystem().Random());
}

}  // namespace plqb
