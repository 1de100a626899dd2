/*
 * Makes keys for new rows and values that no row holds yet. The two searches test candidates
 * against the database but reserve nothing, so the caller has to write the value before somebody
 * else takes it.
 */
#include "services/keys.h"

#include <fmt/core.h>

#include "platform/error.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {

std::string NewGUID() {
    try {
        return TheSystem().NewGuid().ToText();
    } catch (const Error&) {
        MsgBox("Could Not Generate A GUID", box::kStop, fmt::format(" {} - QuickBooks Client", g_varProductName));
        throw;
    }
}

std::string FirstFreeValue(Connection& db, SqlLiteral<1> selectTaken,
                           const std::function<std::string(int attempt)>& candidate) {
    constexpr int kMaxAttempts = 10'000;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string value = candidate(attempt);
        if (!db.Exists(Sql{selectTaken, value})) return value;
    }
    throw Error(errors::kOverflow, fmt::format("No free value is left for \"{}\"", candidate(0)));
}

std::string GetUniqueFieldValue(Connection& db, SqlName table, SqlName field, int maxLength, std::string_view value) {
    const Sql count = "SELECT COUNT(" + Sql{field} + ") FROM " + table + " WHERE " + field;
    const auto width = static_cast<std::size_t>(maxLength);

    std::string digits;
    // For "ABCDE" and a length of 5 the candidates are ABCDE, ABCD1, ABC12, AB123, A1234 and
    // 12345; then `digits` has 6 characters and the loop ends. That bound also keeps the unsigned
    // `width - digits.size()` from wrapping around.
    for (int counter = 1; digits.size() <= width; digits += std::to_string(counter++)) {
        std::string candidate = Left(value, width - digits.size()) + digits;
        if (db.Scalar(count + Sql{" = ?;", candidate}).Or(0).Int() == 0) return candidate;
    }
    throw Error(errors::kOverflow, fmt::format("No free value is left for {}.{}", table.Text(), field.Text()));
}

}  // namespace plqb
