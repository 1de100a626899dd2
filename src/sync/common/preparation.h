#pragma once

// Some sends name records that the host knows nothing of: an account, special items, payment methods. Nothing is
// remembered about them and nothing is asked. Every run adds them again, and QuickBooks refuses those that it has.

#include <functional>

#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "services/errors.h"

namespace plqb {

struct Preparation {
    /// How an error in building or sending is shown.
    ErrorReport report;

    /// Appends the adds. Only the answer to the first is judged.
    std::function<void(MessageSet& set)> fill;

    /// Tells of an answer that is neither a success nor means that the record exists.
    std::function<void(const Response& response)> onRefusal = ShowQBError;

    /// A status beside `status::kNameInUse` by which QuickBooks says that the record exists.
    int alsoMeansExists = status::kNameInUse;

    bool showsHourglass = false;

    /// On the SDK way, sees the answers to all of the adds, in their order, before the first is judged.
    std::function<void(const ResponseSet& answers)> onAnswers;
};

/// Whether QuickBooks has the first record now. When not, the user has been told. Never raises.
bool Prepare(const Preparation& preparation);

/// The same on the qbXML way, where a refusal is told by its code alone.
bool Prepare_QBXML(const Preparation& preparation, QBVersion version = {3, 0});

}  // namespace plqb
