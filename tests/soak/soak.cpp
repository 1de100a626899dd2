// Plays the random round trip of the sample office for many seeds, and writes each failure's seed and its shortest
// steps to a folder. Run by `make soak`:
//
//     soak --seeds 1-500 --rounds 8 --seconds 600 --part 2/6 --out build/soak
//     soak --plan "seed 7, US, off | host-slip@123 > fetch enAll"      # plays one plan again, as written

#include <fmt/core.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "system/round_trip.h"

namespace {

using namespace plqb;

struct Arguments {
    std::uint64_t first = 1;
    std::uint64_t last = 100;
    int rounds = 8;
    int seconds = 600;
    int part = 1;
    int parts = 1;
    bool shrink = true;
    std::string plan;
    std::filesystem::path out = "build/soak";
};

Arguments Read(int count, char** values) {
    Arguments arguments;
    for (int at = 1; at < count; ++at) {
        const std::string name = values[at];
        const std::string value = at + 1 < count ? values[at + 1] : "";
        if (name == "--no-shrink") {
            arguments.shrink = false;
            continue;
        }
        ++at;
        if (name == "--seeds") {
            const std::size_t dash = value.find('-');
            arguments.first = std::stoull(value.substr(0, dash));
            arguments.last = dash == std::string::npos ? arguments.first : std::stoull(value.substr(dash + 1));
        } else if (name == "--rounds") {
            arguments.rounds = std::stoi(value);
        } else if (name == "--seconds") {
            arguments.seconds = std::stoi(value);
        } else if (name == "--part") {
            arguments.part = std::stoi(value.substr(0, value.find('/')));
            arguments.parts = std::stoi(value.substr(value.find('/') + 1));
        } else if (name == "--plan") {
            arguments.plan = value;
        } else if (name == "--out") {
            arguments.out = value;
        } else {
            throw std::invalid_argument("unknown argument " + name);
        }
    }
    return arguments;
}

/// Gives whether the plan failed, and writes what it found.
bool Report(const trip::Plan& plan, const Arguments& arguments) {
    const std::vector<trip::Failure> failures = trip::Play(plan);
    if (failures.empty()) {
        std::cout << "passed: " << plan.Text() << std::endl;
        return false;
    }
    const trip::Plan shortest = arguments.shrink ? trip::Shrink(plan, failures) : plan;
    const std::vector<trip::Failure> found = arguments.shrink ? trip::Play(shortest) : failures;
    std::string text = "played: " + plan.Text() + "\nshortest: " + shortest.Text() + "\n";
    for (const trip::Failure& failure : found) text += "failed: " + failure.Text() + "\n";
    std::cout << text << std::flush;
    std::filesystem::create_directories(arguments.out);
    std::ofstream(arguments.out / ("seed-" + std::to_string(plan.seed) + ".txt")) << text;
    return true;
}

}  // namespace

int main(int count, char** values) {
    const Arguments arguments = Read(count, values);
    if (!arguments.plan.empty()) return Report(trip::Plan::Parse(arguments.plan), arguments) ? 1 : 0;

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(arguments.seconds);
    int played = 0;
    int failed = 0;
    int unplayed = 0;
    for (std::uint64_t seed = arguments.first + arguments.part - 1; seed <= arguments.last; seed += arguments.parts) {
        if (std::chrono::steady_clock::now() > until) {
            ++unplayed;
            continue;
        }
        ++played;
        failed += Report(trip::PlanOf(seed, arguments.rounds), arguments) ? 1 : 0;
    }
    // `make soak` adds up this last line of each part.
    std::cout << fmt::format("seeds: {} played, {} passed, {} failed, {} left for want of time\n", played,
                             played - failed, failed, unplayed)
              << std::flush;
    return failed > 0 ? 1 : 0;
}
