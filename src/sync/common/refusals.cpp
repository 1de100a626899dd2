#include "sync/common/refusals.h"

#include <fmt/core.h>

#include "services/requests.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::string_view kSuggestion =
    "If this table needs an account, please choose a valid account in the\r\nSync Settings Form.";

void TellAndAsk(SendRun& run, const Response& response, std::string_view text) {
    if (response.statusCode != status::kNoAnswer) Inform(text, "Error");  // the sender has shown why there is no answer
    run.AskToTransferRest();
}

}  // namespace

void ReportRefusal(SendRun& run, const Response& response) {
    TellAndAsk(run, response, QBErrorText(response));
}

void ReportRefusedAdd(SendRun& run, const Response& response) {
    if (response.statusCode != status::kInvalidReference) return ReportRefusal(run, response);
    MsgBox(InvalidReferenceText(response, kSuggestion));
    run.Abort();
}

void ReportRefusalByCode(SendRun& run, const Response& response) {
    TellAndAsk(run, response,
               fmt::format("QuickBooks has reported the following error:\r\n\r\n\r\nError Code: {}\r\n"
                           "Please contact your software vendor.",
                           response.statusCode));
}

void ReportRefusedAddByCode(SendRun& run, const Response& response) {
    if (response.statusCode != status::kInvalidReference) return ReportRefusalByCode(run, response);
    MsgBox(
        fmt::format("Invalid Reference.\r\n\r\nQuickBooks has reported the following error: -\r\n\r\n"
                    "(Error Code = {}\r\nSuggestion: -\r\n{}",
                    response.statusCode, kSuggestion));
    run.Abort();
}

}  // namespace plqb
