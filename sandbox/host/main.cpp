// An example of a host, on the sandbox's database and QuickBooks.

#include <iostream>

#include "sandbox/host/sample_host.h"

int main(int argc, char** argv) {
    using namespace plqb::sandbox;

    const std::optional<CommandLine> line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!line) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    try {
        return RunSampleHost(*line) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "sandbox: " << error.what() << '\n';
        return 1;
    }
}
