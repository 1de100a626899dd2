// `make bench`: what each entity's transfer costs, in one table.
//
// Each case starts from the sample office with everything sent and fetched once, adds records of its entity on the
// side that they leave, and times the one transfer that moves them. Every measurement runs in a process of its own.
// `bench TEXT` runs only the cases whose entity contains the text. `bench --instructions [TEXT]` also counts, under
// valgrind's callgrind, the instructions of the transfers whose time grew by more than twelve times: a growth that
// load on the machine does not move, at the price of minutes for each such row.

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "bench/measure.h"

namespace plqb::bench {
namespace {

constexpr int kFew = 1'000;
constexpr int kMany = 10'000;

std::string_view WayName(const std::string& country) {
    return country == "AU" ? "qbXML" : "SDK";
}

/// Marks what fell short: a failed transfer, or a box that tells of trouble.
std::string Trouble(const Measure& measure) {
    if (!measure.succeeded || measure.firstBox[0] != '\0') {
        return fmt::format(" ! {} boxes, first \"{}\"", measure.boxes, measure.firstBox);
    }
    return {};
}

/// The fastest of a few, since the short runs are the ones that other work on the machine disturbs most.
Measure Fastest(const Run& run, int tries) {
    Measure best = Transfer(run);
    for (int i = 1; i < tries; ++i) {
        const Measure again = Transfer(run);
        if (again.seconds < best.seconds) best = again;
    }
    return best;
}

/// Ten times the records in at most this many times the time.
constexpr double kGrowthTarget = 12;

/// One row of the table: its timings, and its instruction growth when that is counted.
struct Row {
    const Case* what;
    std::string country;
    Measure few, many, fewFloor, floor;
    std::future<std::optional<double>> instructionGrowth;
};

Row TimeCase(const Case& what, const std::string& country) {
    return {.what = &what,
            .country = country,
            .few = Fastest({what, country, kFew}, 3),
            .many = Transfer({what, country, kMany}),
            .fewFloor = Floor({what, country, kFew}),
            .floor = Floor({what, country, kMany})};
}

/// Instructions at 10,000 records over those at 1,000, both counted at once.
std::optional<double> InstructionGrowth(const Case& what, const std::string& country) {
    const int number = static_cast<int>(&what - Cases().data());
    auto few = std::async(std::launch::async, [&] { return Instructions({what, country, kFew}, number); });
    const std::optional<double> many = Instructions({what, country, kMany}, number);
    const std::optional<double> fewer = few.get();
    if (!fewer || !many) return std::nullopt;
    return *many / *fewer;
}

/// For the rows whose time grew by more than the target, a few rows at a time once every row is timed, so that the
/// counting disturbs no timing.
void CountInstructions(std::vector<Row>& rows) {
    constexpr std::size_t kAtOnce = 5;
    std::vector<Row*> missed;
    for (Row& row : rows) {
        if (row.many.seconds / row.few.seconds > kGrowthTarget) missed.push_back(&row);
    }
    for (std::size_t start = 0; start < missed.size(); start += kAtOnce) {
        for (std::size_t i = start; i < std::min(missed.size(), start + kAtOnce); ++i) {
            Row& row = *missed[i];
            row.instructionGrowth =
                std::async(std::launch::async, [&row] { return InstructionGrowth(*row.what, row.country); });
        }
        for (std::size_t i = start; i < std::min(missed.size(), start + kAtOnce); ++i)
            missed[i]->instructionGrowth.wait();
    }
}

void PrintRow(Row& row) {
    const Measure& few = row.few;
    const Measure& many = row.many;
    const Measure& floor = row.floor;
    std::optional<double> instructions;
    if (row.instructionGrowth.valid()) instructions = row.instructionGrowth.get();
    const auto perRecord = [](double total, int records) { return total / records; };
    std::printf(
        "%s\n",
        fmt::format("| {} {} | {} | {:.0f} | {:.0f} | {:.1f} | {} | {:.1f} | {:.1f} | {:.2f} | {:.2f} | {:.2f} | "
                    "{:.2f} | {:.0f} | {:.0f} | {:.0f} | {:.0f} |{}{}{}",
                    row.what->way == Way::Send ? "send" : "fetch", row.what->entity, WayName(row.country),
                    perRecord(few.seconds * 1e6, kFew), perRecord(many.seconds * 1e6, kMany),
                    many.seconds / few.seconds, instructions ? fmt::format("{:.1f}", *instructions) : "-",
                    floor.seconds / row.fewFloor.seconds, many.seconds / floor.seconds, perRecord(few.statements, kFew),
                    perRecord(many.statements, kMany), perRecord(few.requests, kFew), perRecord(many.requests, kMany),
                    perRecord(few.scanSteps, kFew), perRecord(many.scanSteps, kMany), many.peakMb, many.runMb,
                    Trouble(few), Trouble(many),
                    floor.boxes > 0 ? fmt::format(" ! {} replayed steps failed", floor.boxes) : "")
            .c_str());
}

void PrintLookup(const std::string& country) {
    constexpr int kSmall = 100;
    constexpr int kLarge = 100'000;
    const Measure small = Fastest({kOneClientFetched, country, 1, kSmall}, 3);
    const Measure large = Fastest({kOneClientFetched, country, 1, kLarge}, 3);
    std::printf("%s\n",
                fmt::format("| fetch one client | {} | {:.1f} ms among {} clients, {:.1f} ms among {}: x{:.2f} | "
                            "{:.0f} / {:.0f} statements, {:.0f} / {:.0f} scan steps{}{}",
                            WayName(country), small.seconds * 1e3, kSmall, large.seconds * 1e3, kLarge,
                            large.seconds / small.seconds, small.statements, large.statements, small.scanSteps,
                            large.scanSteps, Trouble(small), Trouble(large))
                    .c_str());
}

}  // namespace
}  // namespace plqb::bench

int main(int argc, char** argv) {
    using namespace plqb::bench;
    if (argc == 5 && std::string_view(argv[1]) == "--once") {
        // One transfer, for the instruction count of a row: `--once CASE COUNTRY RECORDS`.
        const Case& what = Cases()[std::stoul(argv[2])];
        return TransferHere({what, argv[3], std::stoi(argv[4])}).succeeded ? 0 : 1;
    }
    const bool countsInstructions = argc > 1 && std::string_view(argv[1]) == "--instructions";
    const int first = countsInstructions ? 2 : 1;
    const std::string_view only = argc > first ? argv[first] : "";
    std::printf(
        "| transfer | way | us/rec 1k | us/rec 10k | time 10k / 1k | instr 10k / 1k | floor 10k / 1k | x floor | "
        "stmts/rec 1k | "
        "stmts/rec 10k "
        "| rqs/rec 1k | rqs/rec 10k | scans/rec 1k | scans/rec 10k | peak MB | run MB |\n"
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::vector<Row> rows;
    for (const std::string country : {"US", "AU"}) {
        for (const Case& what : Cases()) {
            if (what.entity.find(only) == std::string_view::npos) continue;
            if (country == "AU" && !what.onQbxmlToo) continue;
            rows.push_back(TimeCase(what, country));
        }
    }
    if (countsInstructions) CountInstructions(rows);
    for (Row& row : rows) PrintRow(row);
    std::fflush(stdout);
    if (std::string_view("one client").find(only) != std::string_view::npos) {
        std::printf("\n");
        for (const std::string country : {"US", "AU"}) PrintLookup(country);
    }
    return 0;
}
