#pragma once

// The boxes in which failures are shown. Support knows the procedure names in them, so they stay as they are even where
// they name a twin or a sibling.

#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// The "WARNING" box. Never raises.
void gp_ShowError(const Error& error, std::string_view procedure);

/// "Error in '<procedure>()' :- ...", which some transfers show instead.
void ShowProcedureError(const Error& error, std::string_view procedure);

/// Under which name, and in which of those boxes, a failure is shown.
struct ErrorReport {
    std::string_view procedure;
    void (*show)(const Error&, std::string_view procedure) = gp_ShowError;

    void operator()(const Error& error) const { show(error, procedure); }
};

/// The result of `work`; after an error, which is reported, `failure`.
template <typename Result, typename Work>
Result OrReport(const ErrorReport& report, Result failure, Work&& work) {
    try {
        return work();
    } catch (const Error& error) {
        report(error);
        return failure;
    }
}

/// "QuickBooks has reported the following error: ... Please contact your software vendor."
std::string QBErrorText(const Response& response);

/// That text in a box titled "Error".
void ShowQBError(const Response& response);

/// "Invalid Reference. ... Suggestion: -" and, on the next line, the suggestion.
std::string InvalidReferenceText(const Response& response, std::string_view suggestion);

/// For use of a session that is not open.
[[noreturn]] void RaiseObjectNotSet();

}  // namespace plqb
