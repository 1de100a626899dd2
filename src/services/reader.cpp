#include "services/reader.h"

#include <fmt/core.h>

#include <algorithm>

#include "services/errors.h"
#include "services/progress.h"
#include "services/requests.h"
#include "services/state.h"

namespace plqb {
namespace {

bool IsExpected(const Response& response) {
    return StatusOfQuery(response) != Reading::Failed;
}

/// Of the responses to several queries, the one that decides: a failure of the first, else any that found records,
/// else any other failure. The records count as absent only when every response says so.
Response Decisive(const ResponseSet& responses) {
    Response first = responses.At(0);
    if (!IsExpected(first)) return first;
    auto found = std::find_if(responses.begin(), responses.end(), [](const Response& r) { return r.IsOk(); });
    if (found == responses.end()) found = std::find_if_not(responses.begin(), responses.end(), IsExpected);
    return found == responses.end() ? first : *found;
}

Reading Collect(const RecordSource& source, const ResponseSet& responses, const QueryFilters& filters) {
    Reading reading{Reading::Found};
    for (const Response& response : responses) {
        if (!response.IsOk()) continue;
        const Records records = source.reader(response, filters);
        reading.records.insert(reading.records.end(), records.begin(), records.end());
    }
    return reading;
}

Reading Read(const RecordSource& source, const QueryFilters& filters) {
    MessageSet set = fnCreateMsgSetRequest();
    try {
        source.filter(set, filters);
    } catch (const Error& error) {
        source.filterFailure(error);
        return {};  // half a query would ask for more than the user chose
    }

    if (filters.id.empty()) {
        const std::string name = GetTableDisplayName(Side::QuickBooks, source.table);
        Progress(fmt::format("Reading ...{}(may take some time)", name), 10).MoveTo(8);
    }

    const ResponseSet responses = DoRequests(set);
    if (responses.Count() < set.Count()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks' answer is incomplete.");

    const Reading::Status status = JudgeQuery(Decisive(responses));
    if (status != Reading::Found) return {status};
    return OrReport(source.readerFailure, Reading{}, [&] { return Collect(source, responses, filters); });
}

}  // namespace

std::optional<TextRange> RangeOf(std::string from, std::string to) {
    if (from.empty() || to.empty()) return std::nullopt;
    return TextRange{std::move(from), std::move(to)};
}

Reading::Status StatusOfQuery(const Response& response) {
    switch (response.statusCode) {
        case status::kOk: return Reading::Found;
        case status::kNoMatch: return Reading::NoMatch;
        case status::kUnknownId: return Reading::UnknownId;
        default: return Reading::Failed;
    }
}

Reading::Status JudgeQuery(const Response& response) {
    const Reading::Status status = StatusOfQuery(response);
    if (status == Reading::Failed) ShowQBError(response);
    return status;
}

Reading ApplyQBFiltersAndReadRecords(const RecordSource& source, const QueryFilters& filters) {
    try {
        return Read(source, filters);
    } catch (const Error& error) {
        gp_ShowError(error, "ApplyQBFiltersAndReadRecords");
        // A failed read closes the window, whoever showed it, and whatever the host asked to be left open.
        if (!g_blnNoProgressBar) UnloadMsgForm();
        return {};
    }
}

}  // namespace plqb
