/*
 * Turns a refused request into a message box and a decision about the rest of the run. The
 * reporters differ in whether the box carries QuickBooks' error text or its code alone, and in
 * what follows. Modifies and ordinary add refusals go through one helper that asks whether to go
 * on, while an add with an invalid reference aborts without asking.
 */
#include "sync/common/refusals.h"

#include <fmt/core.h>

#include "services/log.h"
#include "services/requests.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::string_view kSuggestion =
    "If this table needs an account, please choose a valid account in the\r\nSync Settings Form.";

enum class Refused { Add, Modify };

/// The box's text, which ends with the row where the run names its refused rows; the log then tells of it too.
std::string Named(const SendRun& run, const Response& response, std::string text, Refused refused) {
    // Without a row to name, the text comes back unchanged and nothing is logged here.
    const std::optional<SendRun::RowNames>& row = run.RefusedRow();
    if (!row) return text;
    // The log gets the status message too, even when the box gives only the code.
    LogError(row->logLead, Error(response.statusCode, response.statusMessage));
    return fmt::format("{}\r\n\r\n'{}' was not {}.", text, row->item,
                       refused == Refused::Add ? "added to QuickBooks" : "changed in QuickBooks");
}

// With no answer, `Named` is not called either, so no log line is written here, but the question
// is still asked.
void TellAndAsk(SendRun& run, const Response& response, std::string text, Refused refused) {
    // The sender has shown why there is no answer.
    if (response.statusCode != status::kNoAnswer) Inform(Named(run, response, std::move(text), refused), "Error");
    run.AskToTransferRest();
}

std::string ByCodeText(const Response& response) {
    return fmt::format(
        "QuickBooks has reported the following error:\r\n\r\n\r\nError Code: {}\r\n"
        "Please contact your software vendor.",
        response.statusCode);
}

}  // namespace

void ReportRefusal(SendRun& run, const Response& response) {
    TellAndAsk(run, response, QBErrorText(response), Refused::Modify);
}

void ReportRefusedAdd(SendRun& run, const Response& response) {
    // Invalid references are kept away from `TellAndAsk`, which would offer to go on with the
    // other rows.
    if (response.statusCode != status::kInvalidReference) {
        return TellAndAsk(run, response, QBErrorText(response), Refused::Add);
    }
    MsgBox(Named(run, response, InvalidReferenceText(response, kSuggestion), Refused::Add));
    run.Abort();
}

void ReportRefusalByCode(SendRun& run, const Response& response) {
    TellAndAsk(run, response, ByCodeText(response), Refused::Modify);
}

void ReportRefusedAddByCode(SendRun& run, const Response& response) {
    if (response.statusCode != status::kInvalidReference) {
        return TellAndAsk(run, response, ByCodeText(response), Refused::Add);
    }
    const std::string text = fmt::format(
        "Invalid Reference.\r\n\r\nQuickBooks has reported the following error: -\r\n\r\n"
        "(Error Code = {}\r\nSuggestion: -\r\n{}",
        response.statusCode, kSuggestion);
    MsgBox(Named(run, response, text, Refused::Add));
    run.Abort();
}

}  // namespace plqb
