#include "sync/common/preparation.h"

#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "services/requests.h"

namespace plqb {
namespace {

bool Judge(const Preparation& preparation, const Response& response) {
    const int code = response.statusCode;
    if (code == status::kOk || code == status::kNameInUse || code == preparation.alsoMeansExists) return true;
    if (code != status::kNoAnswer) preparation.onRefusal(response);  // the sender has shown why there is no answer
    return false;
}

bool Run(const Preparation& preparation, const std::function<Response()>& exchange) {
    const auto point = [&](Pointer pointer) {
        if (preparation.showsHourglass) TheDesktop().SetPointer(pointer);
    };
    return OrReport(preparation.report, false, [&] {
        point(Pointer::Hourglass);
        const ScopeExit restore([&] { point(Pointer::Default); });
        return Judge(preparation, exchange());
    });
}

}  // namespace

bool Prepare(const Preparation& preparation) {
    return Run(preparation, [&] {
        MessageSet set = fnCreateMsgSetRequest();
        preparation.fill(set);
        const ResponseSet answers = DoRequests(set);
        if (preparation.onAnswers) preparation.onAnswers(answers);
        return answers.At(0);
    });
}

bool Prepare_QBXML(const Preparation& preparation, QBVersion version) {
    return Run(preparation, [&] {
        MessageSet document = MessageSet::ForProcessor(version);
        preparation.fill(document);

        // These records are named, never linked, so an answer without an id does no harm here.
        const int code = MoveTOQB_UsingQBXML(document).statusCode;
        return Response{.statusCode = code == status::kCannotModify ? status::kOk : code};
    });
}

}  // namespace plqb
