#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace plqb {

/// The one exception type of the library. The number is what users see in boxes and logs, and what the host receives:
/// an HRESULT from ADO or QuickBooks, or one of the small automation numbers below.
class Error : public std::runtime_error {
public:
    Error(std::int32_t number, const std::string& description) : std::runtime_error(description), m_number(number) {}

    [[nodiscard]] std::int32_t Number() const noexcept { return m_number; }
    [[nodiscard]] std::string Description() const { return what(); }

private:
    std::int32_t m_number;
};

/// An HRESULT as it is usually written, as the signed number that `Error` carries.
constexpr std::int32_t Hresult(std::uint32_t code) {
    return static_cast<std::int32_t>(code);
}

namespace errors {

// Automation's own numbers, which hosts already know how to read.
inline constexpr std::int32_t kInvalidArgument = 5;
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kSubscriptOutOfRange = 9;
inline constexpr std::int32_t kDivisionByZero = 11;
inline constexpr std::int32_t kTypeMismatch = 13;
inline constexpr std::int32_t kFileAccess = 75;
inline constexpr std::int32_t kObjectNotSet = 91;
inline constexpr std::int32_t kInvalidUseOfNull = 94;
inline constexpr std::int32_t kDuplicateKey = 457;

// ADO.
inline constexpr std::int32_t kNoCurrentRecord = 3021;
inline constexpr std::int32_t kNoSuchField = 3265;
inline constexpr std::int32_t kObjectClosed = 3704;
inline constexpr std::int32_t kUnspecified = Hresult(0x80004005);

// QuickBooks.
inline constexpr std::int32_t kAnswerNotUnderstood = Hresult(0x80040301);
inline constexpr std::int32_t kRequestNotValid = Hresult(0x80040307);
inline constexpr std::int32_t kNotInThisVersion = Hresult(0x8004030A);
inline constexpr std::int32_t kCountryNotValid = Hresult(0x80040312);
inline constexpr std::int32_t kRequestNotParsed = Hresult(0x80040400);
inline constexpr std::int32_t kVersionNotSupported = Hresult(0x80040423);

}  // namespace errors

/// Runs a step whose failure is of no consequence; tells whether it succeeded.
template <typename Step>
bool IgnoringErrors(Step&& step) {
    try {
        step();
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// The result of an optional lookup, or `fallback` when it fails.
template <typename Result, typename Lookup>
Result OrOnError(Result fallback, Lookup&& lookup) {
    try {
        return lookup();
    } catch (const Error&) {
        return fallback;
    }
}

}  // namespace plqb
