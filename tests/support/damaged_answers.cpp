/*
 * Records what the simulated QuickBooks answers during a fetch, and runs the same fetch again with
 * other texts in those places. Recording and replaying each build a fresh sample office and pass
 * over the same session answers, so the n-th text stands where the n-th answer was. The joined
 * form carries a fetch and its texts as a single string.
 */
#include "support/damaged_answers.h"

#include <cstdlib>
#include <iostream>

#include "sandbox/seed/seed.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

// The first byte of a joined input is an index into this table, so moving an entry makes saved
// inputs run another fetch.
constexpr SampleFetch kFetches[] = {
    {enEmployees, "US"},    {enVendors, "US"},      {enClients, "US"},    {enProjects, "US"},    {enActivities, "US"},
    {enExpenseCodes, "US"}, {enAccounts, "US"},     {enExpenseLog, "US"}, {enTimeEntries, "US"}, {enInvoices, "US"},
    {enPayments, "US"},     {enEmployees, "AU"},    {enVendors, "AU"},    {enClients, "AU"},     {enProjects, "AU"},
    {enActivities, "AU"},   {enExpenseCodes, "AU"}, {enAccounts, "AU"},   {enExpenseLog, "AU"},  {enTimeEntries, "AU"},
    {enInvoices, "AU"},     {enPayments, "AU"},     {enVendorBill, "US"}, {enVendorBill, "AU"},  {enEstimates, "US"},
    {enEstimates, "AU"},
};

/// The answers that belong to opening a session, which are left alone: a fetch that cannot connect imports nothing.
bool OpensSession(const std::string& answer) {
    return answer.find("<HostQueryRs") != std::string::npos || answer.find("<CompanyQueryRs") != std::string::npos;
}

/// The sample office, with QuickBooks of the fetch's country.
class SampleWorld : public BridgeWorld {
public:
    explicit SampleWorld(SampleFetch fetch) {
        company.SetEdition({.country = fetch.country});
        sandbox::Seed(office, company, fetch.country, kNow.Date());
        desktop.ChooseFile({});  // a company file that cannot be found is not looked for
    }
};

// Aborts rather than throws, so that no handler can swallow the failure and a fuzzer sees it as a
// crash.
[[noreturn]] void Fail(const std::string& what) {
    std::cerr << what << '\n';
    std::abort();
}

}  // namespace

std::span<const SampleFetch> SampleFetches() {
    return kFetches;
}

std::vector<std::string> RealAnswers(SampleFetch fetch) {
    SampleWorld world(fetch);
    std::vector<std::string> answers;
    world.company.On().Always().Rewrite([&](std::string answer) {
        if (!OpensSession(answer)) answers.push_back(answer);
        return answer;
    });
    world.Fetch(fetch.table);
    return answers;
}

void FetchWithAnswers(SampleFetch fetch, std::span<const std::string> answers) {
    SampleWorld world(fetch);
    std::size_t next = 0;
    world.company.On().Always().Rewrite([&](std::string answer) {
        // Looks at QuickBooks' own answer, not at the replacement, so a damaged text cannot shift
        // the count.
        if (OpensSession(answer) || next == answers.size()) return answer;
        return answers[next++];
    });
    // The result is not looked at, since a fetch may rightly fail on a damaged answer.
    world.Fetch(fetch.table);

    if (world.database.OpenConnections() != 1) Fail("A connection to the host database was left open");
    if (world.desktop.Progress().alive != 0) Fail("A progress window was left open");
}

std::string JoinAnswers(std::size_t fetch, std::span<const std::string> answers) {
    std::string input(1, static_cast<char>(fetch));
    for (const std::string& answer : answers) input += answer + '\0';
    return input;
}

void FetchWithJoinedAnswers(std::string_view input) {
    if (input.empty()) return;
    // Without the cast, a byte above 127 could be negative where char is signed. Byte 200 picks
    // entry 200 % 26 = 18, the expense log on "AU".
    const SampleFetch fetch = kFetches[static_cast<unsigned char>(input[0]) % std::size(kFetches)];
    std::vector<std::string> answers;
    for (std::string_view rest = input.substr(1); !rest.empty();) {
        // Without a closing NUL, the rest is the last text. After the first byte, "a", NUL, NUL,
        // "b" gives "a", an empty text and "b".
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        answers.emplace_back(rest.substr(0, end));
        // Stops at the end of the text, as removing more than is left is undefined.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    FetchWithAnswers(fetch, answers);
}

}  // namespace plqb
