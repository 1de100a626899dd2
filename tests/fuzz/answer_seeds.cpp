// Writes what QuickBooks really answers to each fetch of the sample office, one file per fetch, as the fuzzer's seeds.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/damaged_answers.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: answer_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto fetches = plqb::SampleFetches();
    for (std::size_t i = 0; i < fetches.size(); ++i) {
        const std::string seed = plqb::JoinAnswers(i, plqb::RealAnswers(fetches[i]));
        std::ofstream(folder / ("fetch-" + std::to_string(i)), std::ios::binary) << seed;
    }
    return 0;
}
