// The sample host, as its user runs it from a terminal.

#include "sandbox/host/sample_host.h"

#include <sstream>

#include "support/bridge_test.h"

namespace plqb::sandbox {
namespace {

/// The problem that the arguments after the folder are refused for; the empty text for the usage alone.
std::string ProblemWith(std::vector<std::string> arguments) {
    // Parse returns a variant that holds either the parsed command line or the text of the
    // problem.
    const auto line = CommandLine::Parse(arguments);
    const auto* problem = std::get_if<std::string>(&line);
    return problem ? *problem : "(accepted)";
}

// Runs each refused command line through ProblemWith, then parses one that uses most kinds of word
// at once and must be accepted.
TEST(SampleHost, NamesTheWrongWordAndWhatIsAllowed) {
    struct Case {
        std::vector<std::string> arguments;
        // Pieces that must each occur in the problem. An empty list means that the problem must be
        // the empty text.
        std::vector<std::string> said;
    } cases[] = {
        {{}, {}},
        {{"office"}, {}},
        {{"--help"}, {}},
        {{"--country", "AU", "office", "seed"}, {"the folder comes first, before '--country'"}},
        {{"--answer", "yes", "office", "seed"}, {"the folder comes first, before '--answer'"}},
        {{"office", "--country", "FR", "seed"}, {"unknown country 'FR'; the countries are US, CA, UK and AU"}},
        {{"office", "--answer", "maybe", "seed"}, {"unknown answer 'maybe'; the answers are yes and no"}},
        {{"office", "send", "enClient"}, {"unknown table 'enClient'", "enEmployees, enVendors, enClients", "enPhases"}},
        {{"office", "seed", "fetch"}, {"'fetch' needs a table: enEmployees, ", " or enPhases"}},
        {{"office", "--country"}, {"'--country' needs a country: US, CA, UK or AU"}},
        {{"office", "--answer"}, {"'--answer' needs an answer: yes or no"}},
        {{"office", "PassedId=x"},
         {"unknown property 'PassedId'", "ConnectString, HelpFilePath, HelpID, ", "PassedID"}},
        {{"office", "UseKXSTable=maybe"}, {"UseKXSTable takes True, False or a number, not 'maybe'"}},
        {{"office", "IsSync=yes"}, {"IsSync takes True, False or a number, not 'yes'"}},
        {{"office", "HelpID=40000"}, {"HelpID takes a whole number from -32768 to 32767, not '40000'"}},
        {{"office", "sned", "enAll"}, {"'sned' is neither an option", "seed, send TABLE, fetch TABLE, Property=value"}},
    };
    for (const auto& [arguments, said] : cases) {
        const std::string problem = ProblemWith(arguments);
        // Since an accepted line gives "(accepted)", which isn't empty, a line that is wrongly
        // accepted fails here even where nothing is to be said.
        EXPECT_EQ(problem.empty(), said.empty()) << testing::PrintToString(arguments) << ": " << problem;
        for (const std::string& words : said) EXPECT_THAT(problem, HasSubstr(words));
    }

    // Covers the edges of what is allowed: -1 for a property that takes True or False, and an
    // empty value after `PassedID=`.
    const auto line = CommandLine::Parse(std::vector<std::string>{"office", "--answer", "no", "seed", "IsSync=-1",
                                                                  "HelpID=7", "PassedID=", "fetch", "enAll"});
    // The streamed text is evaluated only when the assertion fails, which is just when the variant
    // does hold a string.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(line)) << std::get<std::string>(line);
    // The five steps are seed, the three properties and `fetch enAll`; `--answer no` is an option
    // and doesn't count as one.
    EXPECT_EQ(std::get<CommandLine>(line).steps.size(), 5U);
    EXPECT_EQ(std::get<CommandLine>(line).country, std::nullopt) << "the office's own";
}

// Runs the host on one temporary folder per test, so what an earlier run stored is there for the
// next.
class SampleOffice : public testing::Test {
protected:
    /// What the run wrote.
    std::string Run(std::vector<std::string> arguments) {
        // The folder has to come first, or Parse refuses the line.
        arguments.insert(arguments.begin(), folder.path.string());
        // Empty on purpose: a run gets its answers from `--answer` and can't wait for someone to
        // type.
        std::istringstream input;
        std::ostringstream output;
        // The arguments must be valid here, as std::get throws when Parse returned a problem
        // instead.
        EXPECT_TRUE(RunSampleHost(std::get<CommandLine>(CommandLine::Parse(arguments)), {input, output}));
        return output.str();
    }

    TemporaryFolder folder;
};

TEST_F(SampleOffice, IsRunInTheCountryItWasSeededWith) {
    Run({"--country", "AU", "--answer", "yes", "NoProgressBar=True", "seed", "send", "enAll"});
    // Names no country, so the run must take AU from the seeded folder. "nothing new" shows that
    // the customers sent by the first run were recognised.
    EXPECT_THAT(Run({"--answer", "yes", "NoProgressBar=True", "send", "enAll"}),
                HasSubstr("SendDataToQB(enAll): True\n    QuickBooks: nothing new\n"))
        << "played as an American company, the office would add its customers again";

    // Doesn't go through Run, because the output has to be examined after the exception.
    const std::vector<std::string> elsewhere{folder.path.string(), "--country", "US", "fetch", "enAll"};
    std::ostringstream output;
    try {
        std::istringstream input;
        RunSampleHost(std::get<CommandLine>(CommandLine::Parse(elsewhere)), {input, output});
        // Reached only when no Refusal was thrown.
        ADD_FAILURE() << "an Australian office was run as an American one";
    } catch (const Refusal& refusal) {
        EXPECT_THAT(refusal.what(), AllOf(HasSubstr("seeded with --country AU"), HasSubstr("with --country US")));
    }
    // `output` is declared outside the try block for this check: the refusal must come before the
    // first step writes a word.
    EXPECT_EQ(output.str(), "") << "nothing is run";
}

}  // namespace
}  // namespace plqb::sandbox
