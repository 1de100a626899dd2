// `make bench`: what each entity's transfer costs, in one table.
//
// Each case starts from the sample office with everything sent and fetched once, adds records of its entity on the
// side that they leave, and times the one transfer that moves them. Every measurement runs in a process of its own.
// `bench TEXT` runs only the cases whose entity contains the text.

#include <fmt/core.h>

#include <cstdio>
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

void PrintCase(const Case& what, const std::string& country) {
    const Measure few = Fastest({what, country, kFew}, 3);
    const Measure many = Transfer({what, country, kMany});
    const Measure fewFloor = Floor({what, country, kFew});
    const Measure floor = Floor({what, country, kMany});
    const auto perRecord = [](double total, int records) { return total / records; };
    std::printf(
        "%s\n",
        fmt::format("| {} {} | {} | {:.0f} | {:.0f} | {:.1f} | {:.1f} | {:.1f} | {:.2f} | {:.2f} | {:.2f} | "
                    "{:.2f} | {:.0f} | {:.0f} | {:.0f} | {:.0f} |{}{}{}",
                    what.way == Way::Send ? "send" : "fetch", what.entity, WayName(country),
                    perRecord(few.seconds * 1e6, kFew), perRecord(many.seconds * 1e6, kMany),
                    many.seconds / few.seconds, floor.seconds / fewFloor.seconds, many.seconds / floor.seconds,
                    perRecord(few.statements, kFew), perRecord(many.statements, kMany), perRecord(few.requests, kFew),
                    perRecord(many.requests, kMany), perRecord(few.scanSteps, kFew), perRecord(many.scanSteps, kMany),
                    many.peakMb, many.runMb, Trouble(few), Trouble(many),
                    floor.boxes > 0 ? fmt::format(" ! {} replayed steps failed", floor.boxes) : "")
            .c_str());
    std::fflush(stdout);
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
    const std::string_view only = argc > 1 ? argv[1] : "";
    std::printf(
        "| transfer | way | us/rec 1k | us/rec 10k | time 10k / 1k | floor 10k / 1k | x floor | stmts/rec 1k | "
        "stmts/rec 10k "
        "| rqs/rec 1k | rqs/rec 10k | scans/rec 1k | scans/rec 10k | peak MB | run MB |\n"
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string country : {"US", "AU"}) {
        for (const Case& what : Cases()) {
            if (what.entity.find(only) == std::string_view::npos) continue;
            if (country == "AU" && !what.onQbxmlToo) continue;
            PrintCase(what, country);
        }
    }
    if (std::string_view("one client").find(only) != std::string_view::npos) {
        std::printf("\n");
        for (const std::string country : {"US", "AU"}) PrintLookup(country);
    }
    return 0;
}
