// `make bench`: what each entity's transfer costs, in one table.
//
// Each case starts from the sample office with everything sent and fetched once, adds records of its entity on the
// side that they leave, and times the one transfer that moves them. Every measurement runs in a process of its own.
// `bench TEXT` runs only the cases whose entity contains the text. `bench --instructions [TEXT]` also counts, under
// valgrind's callgrind, the instructions of each transfer and of its floor at 1,000 records, and those of the transfers
// whose time grew by more than twelve times at 10,000: measures that load on the machine does not move, at the price
// of minutes. Last come the lookup of one client in a large table, the fetch of a bill of many lines whose rows hold
// its TxnID, and the send of a payment applied to many invoices that the host never changed, each with its bounds.

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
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

/// The fastest of a few runs of the transfer and of its floor, taken in turn, since other work on the machine can only
/// make a run slower, and a spell of it then slows both alike rather than one of them.
struct Fastest {
    Measure transfer, floor;
};

Measure Faster(const Measure& one, const Measure& other) {
    return other.seconds < one.seconds ? other : one;
}

Fastest FastestOf(const Run& run, int tries) {
    Fastest best{Transfer(run), Floor(run)};
    for (int i = 1; i < tries; ++i) {
        best.transfer = Faster(best.transfer, Transfer(run));
        best.floor = Faster(best.floor, Floor(run));
    }
    return best;
}

/// Ten times the records in at most this many times the time.
constexpr double kGrowthTarget = 12;

/// One row of the table: its timings, and its instructions when they are counted.
struct Row {
    const Case* what;
    std::string country;
    Measure few, many, fewFloor, floor;
    std::optional<double> fewInstructions, manyInstructions, fewFloorInstructions;
};

Row TimeCase(const Case& what, const std::string& country) {
    const Fastest few = FastestOf({what, country, kFew}, 3);
    const Fastest many = FastestOf({what, country, kMany}, 2);
    return {.what = &what,
            .country = country,
            .few = few.transfer,
            .many = many.transfer,
            .fewFloor = few.floor,
            .floor = many.floor};
}

/// Once every row is timed, so that the counting disturbs no timing: for each row the transfer and its floor at 1,000
/// records, and for the rows whose time grew by more than the target the transfer at 10,000. Each count is a process
/// of its own, a few at a time.
void CountInstructions(std::vector<Row>& rows) {
    std::vector<std::function<void()>> counts;
    for (Row& row : rows) {
        const Case& what = *row.what;
        const int number = static_cast<int>(NumberOf(what));
        counts.emplace_back([&row, &what, number] {
            row.fewInstructions = Instructions({what, row.country, kFew}, number);
        });
        counts.emplace_back([&row, &what, number] {
            row.fewFloorInstructions = Instructions({what, row.country, kFew}, number, Replayed::Floor);
        });
        if (row.many.seconds / row.few.seconds > kGrowthTarget) {
            counts.emplace_back([&row, &what, number] {
                row.manyInstructions = Instructions({what, row.country, kMany}, number);
            });
        }
    }
    constexpr unsigned kAtOnce = 6;
    std::atomic<std::size_t> next = 0;
    std::vector<std::jthread> counters;
    for (unsigned i = 0; i < std::min<std::size_t>(kAtOnce, counts.size()); ++i) {
        counters.emplace_back([&] {
            for (std::size_t count = next++; count < counts.size(); count = next++) counts[count]();
        });
    }
}

std::string Ratio(const std::optional<double>& over, const std::optional<double>& under, int places) {
    return over && under ? fmt::format("{:.{}f}", *over / *under, places) : "-";
}

void PrintRow(Row& row) {
    const Measure& few = row.few;
    const Measure& many = row.many;
    const Measure& floor = row.floor;
    const auto perRecord = [](double total, int records) { return total / records; };
    std::printf(
        "%s\n",
        fmt::format("| {} {} | {} | {:.0f} | {:.0f} | {:.1f} | {} | {:.1f} | {:.2f} | {} | {:.2f} | {:.2f} | {:.2f} | "
                    "{:.2f} | {:.0f} | {:.0f} | {:.0f} | {:.0f} |{}{}{}",
                    row.what->way == Way::Send ? "send" : "fetch", row.what->entity, WayName(row.country),
                    perRecord(few.seconds * 1e6, kFew), perRecord(many.seconds * 1e6, kMany),
                    many.seconds / few.seconds, Ratio(row.manyInstructions, row.fewInstructions, 1),
                    floor.seconds / row.fewFloor.seconds, many.seconds / floor.seconds,
                    Ratio(row.fewInstructions, row.fewFloorInstructions, 2), perRecord(few.statements, kFew),
                    perRecord(many.statements, kMany), perRecord(few.requests, kFew), perRecord(many.requests, kMany),
                    perRecord(few.scanSteps, kFew), perRecord(many.scanSteps, kMany), many.peakMb, many.runMb,
                    Trouble(few), Trouble(many),
                    floor.boxes > 0 ? fmt::format(" ! {} replayed steps failed", floor.boxes) : "")
            .c_str());
}

void PrintLookup(const std::string& country) {
    constexpr int kSmall = 100;
    constexpr int kLarge = 100'000;
    const auto fastest = [&](int hostRows) {
        const Run run{kOneClientFetched, country, 1, hostRows};
        return Faster(Faster(Transfer(run), Transfer(run)), Transfer(run));
    };
    const Measure small = fastest(kSmall);
    const Measure large = fastest(kLarge);
    std::printf("%s\n",
                fmt::format("| fetch one client | {} | {:.1f} ms among {} clients, {:.1f} ms among {}: x{:.2f} | "
                            "{:.0f} / {:.0f} statements, {:.0f} / {:.0f} scan steps{}{}",
                            WayName(country), small.seconds * 1e3, kSmall, large.seconds * 1e3, kLarge,
                            large.seconds / small.seconds, small.statements, large.statements, small.scanSteps,
                            large.scanSteps, Trouble(small), Trouble(large))
                    .c_str());
}

/// A record of many parts costs at most this many times the same record in the form that it is set against.
constexpr double kAgainstTarget = 2;

/// A transfer of one record of many parts, at 100 and at 1,000 parts, set against the same transfer of a like record
/// that it must stay near.
struct ManyParts {
    std::string_view title;
    const Case& measured;
    const Case& against;
    std::string_view parts;         ///< what the record is made of
    std::string_view measuredName;  ///< in the ratio of the one to the other
    std::string_view againstName;
};

const ManyParts kHeldBill{
    "fetch a held bill, half edited", kHeldBillFetched, kLinkedBillFetched, "lines", "held", "linked"};
const ManyParts kUndatedPayment{
    "send a payment to undated invoices", kUndatedPaymentSent, kDatedPaymentSent, "applications", "undated", "dated"};

/// Linear in the parts, and within the bound of the other record; by instructions when they are counted, else by the
/// clock. A bound that is missed is marked.
void PrintManyParts(const ManyParts& row, const std::string& country, bool countsInstructions) {
    constexpr int kShort = 100;
    constexpr int kLong = 1'000;
    const auto fastest = [&](const Case& what, int parts) {
        const Run run{what, country, parts};
        return Faster(Faster(Transfer(run), Transfer(run)), Transfer(run));
    };
    const Measure shortMeasured = fastest(row.measured, kShort);
    const Measure measured = fastest(row.measured, kLong);
    const Measure against = fastest(row.against, kLong);

    std::optional<double> shortCount, measuredCount, againstCount;
    if (countsInstructions) {
        const auto count = [&](const Case& what, int parts) {
            return Instructions({what, country, parts}, static_cast<int>(NumberOf(what)));
        };
        std::vector<std::jthread> counts;
        counts.emplace_back([&] { shortCount = count(row.measured, kShort); });
        counts.emplace_back([&] { measuredCount = count(row.measured, kLong); });
        counts.emplace_back([&] { againstCount = count(row.against, kLong); });
    }
    const bool byInstructions = shortCount && measuredCount && againstCount;
    const double growth = byInstructions ? *measuredCount / *shortCount : measured.seconds / shortMeasured.seconds;
    const double overAgainst = byInstructions ? *measuredCount / *againstCount : measured.seconds / against.seconds;
    std::string missed;
    if (growth > kGrowthTarget)
        missed += fmt::format(" ! more than {:.0f} times the work for 10 times the {}", kGrowthTarget, row.parts);
    if (overAgainst > kAgainstTarget)
        missed += fmt::format(" ! more than {:.0f} times the {} record's work", kAgainstTarget, row.againstName);
    const std::string counts = byInstructions
                                   ? fmt::format(" ({:.1f} / {:.1f} / {:.1f} million instructions)",
                                                 *measuredCount / 1e6, *shortCount / 1e6, *againstCount / 1e6)
                                   : "";
    std::printf(
        "%s\n",
        fmt::format("| {} | {} | {} {} {:.3f} s, {} {:.3f} s; {} {} {:.3f} s | {} {} / {}: x{:.2f}, {} / {}: "
                    "x{:.2f}, {}{} | {:.0f} / {:.0f} statements, {:.0f} / {:.0f} scan steps{}{}{}{}",
                    row.title, WayName(country), kLong, row.parts, measured.seconds, row.againstName, against.seconds,
                    kShort, row.parts, shortMeasured.seconds, kLong, row.parts, kShort, growth, row.measuredName,
                    row.againstName, overAgainst, byInstructions ? "by instructions" : "by the clock", counts,
                    measured.statements, against.statements, measured.scanSteps, against.scanSteps, missed,
                    Trouble(shortMeasured), Trouble(measured), Trouble(against))
            .c_str());
}

}  // namespace
}  // namespace plqb::bench

int main(int argc, char** argv) {
    using namespace plqb::bench;
    if (argc == 5 && std::string_view(argv[1]) == "--once") {
        // One transfer, for the instruction count of a row: `--once CASE COUNTRY RECORDS`.
        const Case& what = CaseNumbered(std::stoul(argv[2]));
        return TransferHere({what, argv[3], std::stoi(argv[4])}).succeeded ? 0 : 1;
    }
    if (argc == 5 && std::string_view(argv[1]) == "--once-floor") {
        // The floor of one transfer, for the instruction count of a row: `--once-floor CASE COUNTRY RECORDS`.
        const Case& what = CaseNumbered(std::stoul(argv[2]));
        return FloorHere({what, argv[3], std::stoi(argv[4])}).boxes == 0 ? 0 : 1;
    }
    const bool countsInstructions = argc > 1 && std::string_view(argv[1]) == "--instructions";
    const int first = countsInstructions ? 2 : 1;
    const std::string_view only = argc > first ? argv[first] : "";
    std::printf(
        "| transfer | way | us/rec 1k | us/rec 10k | time 10k / 1k | instr 10k / 1k | floor 10k / 1k | x floor | "
        "instr x floor | stmts/rec 1k | stmts/rec 10k | rqs/rec 1k | rqs/rec 10k | scans/rec 1k | scans/rec 10k | "
        "peak MB | run MB |\n"
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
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
    for (const ManyParts* row : {&kHeldBill, &kUndatedPayment}) {
        if (row->title.find(only) == std::string_view::npos) continue;
        std::printf("\n");
        for (const std::string country : {"US", "AU"}) PrintManyParts(*row, country, countsInstructions);
    }
    return 0;
}
