/*
 * Words failures for the user and shows them in boxes. An `Error` goes to `gp_ShowError`, which
 * picks one of three texts by number, or to `ShowProcedureError`, which has a single layout.
 * `OrReport` uses the first of these unless told otherwise. Errors in a QuickBooks response are
 * worded from its status fields, apart from any box, so that callers can also use the text alone.
 */
#include "services/errors.h"

#include <fmt/core.h>

#include "platform/platform.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::int32_t kNoCommunication = Hresult(0x8004040C);
constexpr std::int32_t kModuleNotFound = Hresult(0x8007007E);

// Only the default text names the procedure; the two communication texts leave it out.
std::string WarningText(const Error& error, std::string_view procedure) {
    switch (error.Number()) {
        case kNoCommunication:
            return fmt::format(
                "There was a problem in establishing communication with your\r\n"
                "QuickBooks data file. Please make sure you have opened the correct\r\n"
                "file in QuickBooks and assigned proper permission for this application\r\n"
                "to access the data. If the problem continues, please call your \r\n"
                "software vendor.\r\n\r\nError Number: {}\r\n",
                error.Number());
        case kModuleNotFound:
            return fmt::format(
                "There was a problem in establishing communication with your\r\n"
                "QuickBooks data file. It appears that QuickBooks is not installed properly\r\n"
                "on this computer.\r\n\r\nError Number: {}\r\n",
                error.Number());
        default:
            // The number appears in decimal and in hex. The cast to unsigned gives the familiar
            // form of a negative one: -2147467259 prints as 80004005, where the signed value would
            // print as -7FFFBFFB.
            return fmt::format(
                "Error #: {}({:X}) -- \r\n\r\n{} has occurred in the following procedure: {}. "
                "Please contact Technical Support for assistance.",
                error.Number(), static_cast<std::uint32_t>(error.Number()), error.Description(), procedure);
    }
}

}  // namespace

void gp_ShowError(const Error& error, std::string_view procedure) {
    // This runs inside catch blocks, where a second error from the box would escape in place of
    // the first and keep `OrReport` from returning its fallback.
    IgnoringErrors([&] {
        MsgBox(WarningText(error, procedure), box::kExclamation, "WARNING");
        DoEvents();
        TheDesktop().Beep();
    });
}

void ShowProcedureError(const Error& error, std::string_view procedure) {
    MsgBox(fmt::format("Error in '{}()' :- \r{}\rError No = {}", procedure, error.Description(), error.Number()),
           box::kExclamation, "Error");
}

std::string QBErrorText(const Response& response) {
    return fmt::format(
        "QuickBooks has reported the following error:\r\n\r\n{}\r\nError Code: {}\r\nSeverity: {}\r\n"
        "Please contact your software vendor.",
        response.statusMessage, response.statusCode, response.statusSeverity);
}

void ShowQBError(const Response& response) {
    Inform(QBErrorText(response), "Error");
}

std::string InvalidReferenceText(const Response& response, std::string_view suggestion) {
    return fmt::format(
        "Invalid Reference.\r\n\r\nQuickBooks has reported the following error: -\r\n{}\r\n(Error Code = {}\r\n"
        "Severity: {})\r\n\r\nSuggestion: -\r\n{}",
        response.statusMessage, response.statusCode, response.statusSeverity, suggestion);
}

void RaiseObjectNotSet() {
    // Callers count on this not returning: `PullRecord` calls through its pointer right after the
    // null test.
    throw Error(errors::kObjectNotSet, "Object variable or With block variable not set");
}

}  // namespace plqb
