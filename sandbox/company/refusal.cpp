/*
 * Gives a status number its words and its severity. A Refusal builds its message through
 * StatusMessage when it is made, so whoever catches it gets the number and the finished text
 * together. The table is searched by number and need not be sorted.
 */
#include "sandbox/company/refusal.h"

#include <fmt/core.h>

namespace plqb::sandbox::qb {
namespace {

/// {0} is the subject and {1} the field.
constexpr std::pair<int, std::string_view> kMessages[] = {
    {status::kOk, "Status OK"},
    {status::kNoMatch, "A query request did not find a matching object in QuickBooks"},
    {status::kUnknownId,
     R"(The query request has not been fully completed. There was a required element ("{0}") that could not be found )"
     "in QuickBooks."},
    {status::kInvalidId, R"(The given object ID "{0}" in the field "{1}" is invalid.)"},
    {status::kInvalidDate, R"(There was an error when converting the date value "{0}" in the field "{1}".)"},
    {status::kInvalidDuration, R"(The time interval "{0}" in the field "{1}" has an invalid format.)"},
    {status::kInvalidAmount, R"(There was an error when converting the amount "{0}" in the field "{1}".)"},
    {status::kInvalidPrice, R"(There was an error when converting the price "{0}" in the field "{1}".)"},
    {status::kInvalidPercentage, R"(There was an error when converting the percent "{0}" in the field "{1}".)"},
    {status::kInvalidQuantity, R"(There was an error when converting the quantity "{0}" in the field "{1}".)"},
    {status::kTooLong, R"(The string "{0}" in the field "{1}" is too long.)"},
    {status::kNameInUse, R"(The name "{0}" of the list element is already in use.)"},
    {status::kInvalidValue, R"(The enumerated value "{0}" in the field "{1}" is unknown or invalid.)"},
    {status::kObjectNotFound, R"(Object "{0}" specified in the request cannot be found.)"},
    {status::kInvalidReference,
     R"(There is an invalid reference to QuickBooks {1} "{0}".  QuickBooks error message: Invalid argument.  The )"
     "specified record does not exist in the list."},
    {status::kCannotDelete, R"(Cannot delete the object specified by the id = "{0}": it is in use.)"},
    {status::kCannotModify, "There was an error when modifying a {1}.  QuickBooks error message: {0}"},
    {status::kCannotSave, "There was an error when saving a {1}.  QuickBooks error message: {0}"},
    {status::kStaleEditSequence, R"(The provided edit sequence "{0}" is out-of-date.)"},
    {status::kInvalidFieldValue, R"(The "{1}" field has an invalid value "{0}".)"},
};

}  // namespace

Refusal::Refusal(int status, std::string_view subject, std::string_view field)
    : Error(status, StatusMessage(status, subject, field)) {}

// For kInvalidFieldValue, the subject -5.00 and the field payment amount give: The "payment
// amount" field has an invalid value "-5.00".
std::string StatusMessage(int status, std::string_view subject, std::string_view field) {
    for (const auto& [code, pattern] : kMessages) {
        // The pattern is known only at run time, so a bad placeholder in the table throws here
        // instead of failing to compile, and a literal brace must be doubled there. Braces in the
        // subject or field are inserted as they stand. A pattern may leave either argument unused.
        if (code == status) return fmt::format(fmt::runtime(pattern), subject, field);
    }
    // A status that the table lacks still gets a message, so a Refusal can be made with any
    // number.
    return "The request could not be processed.";
}

std::string_view SeverityOf(int status) {
    // Up to 499 is Info, negative numbers included, 500 to 999 is Warn, and 1000 and above is
    // Error: 3210 gives Error.
    if (status < 500) return "Info";
    return status < 1000 ? "Warn" : "Error";
}

}  // namespace plqb::sandbox::qb
