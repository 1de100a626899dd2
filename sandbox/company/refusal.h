#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/qbxml/response.h"

namespace plqb::status {

// The codes that the library treats like any other refusal.
inline constexpr int kInvalidId = 3000;
inline constexpr int kInvalidDate = 3020;
inline constexpr int kInvalidDuration = 3035;
inline constexpr int kInvalidAmount = 3040;
inline constexpr int kInvalidPrice = 3045;
inline constexpr int kInvalidPercentage = 3050;
inline constexpr int kInvalidQuantity = 3060;
inline constexpr int kCannotDelete = 3160;
inline constexpr int kInvalidFieldValue = 3210;

}  // namespace plqb::status

namespace plqb::sandbox::qb {

/// Ends one request with a status, which is the error's number. Nothing has been changed by then.
class Refusal : public Error {
public:
    /// With QuickBooks' words for that status, about the value or object named, in the field named.
    Refusal(int status, std::string_view subject, std::string_view field = {});
};

/// QuickBooks' words for a status.
std::string StatusMessage(int status, std::string_view subject = {}, std::string_view field = {});

/// "Info", "Warn" or "Error".
std::string_view SeverityOf(int status);

}  // namespace plqb::sandbox::qb
