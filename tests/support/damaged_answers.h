#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/tables.h"

namespace plqb {

/// A fetch of one table on one way, from the sample office.
struct SampleFetch {
    enTables table;
    const char* country;  ///< "AU" takes the qbXML way
};

/// Every table that imports, on both ways.
std::span<const SampleFetch> SampleFetches();

/// What QuickBooks answered, in turn, to the documents of that fetch after those that open the session.
std::vector<std::string> RealAnswers(SampleFetch fetch);

/// Runs the fetch against the sample office, with these texts in place of QuickBooks' answers to the documents after
/// those that open the session, in turn; once they run out, QuickBooks answers for itself. Whatever the texts are, the
/// library must neither crash nor hang, and must leave no connection or window open: that is checked here.
void FetchWithAnswers(SampleFetch fetch, std::span<const std::string> answers);

/// A fetch and its answers in one text, as the fuzzer mutates them: the first byte picks the fetch, and the answers
/// follow it, each ended by a NUL, which no XML can hold.
std::string JoinAnswers(std::size_t fetch, std::span<const std::string> answers);
void FetchWithJoinedAnswers(std::string_view input);

}  // namespace plqb
