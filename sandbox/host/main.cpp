// An example of a host, on the sandbox's database and QuickBooks.

#include <unistd.h>

#include <iostream>

#include "sandbox/host/sample_host.h"

// The exit status is 0 when every step succeeded, 1 when a step failed or an error ended the run,
// and 2 when the line was wrong or refused.
int main(int argc, char** argv) {
    using namespace plqb::sandbox;

    const auto line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* problem = std::get_if<std::string>(&line)) {
        if (problem->empty()) {
            std::cerr << kUsage << kHelp;
        } else {
            std::cerr << "sandbox: " << *problem << '\n' << kUsage;
        }
        return 2;
    }
    try {
        return RunSampleHost(std::get<CommandLine>(line), {std::cin, std::cout, isatty(STDOUT_FILENO) != 0}) ? 0 : 1;
    } catch (const Refusal& refusal) {
        // Refusal is itself a std::exception, so its handler has to stand before the general one
        // to keep status 2.
        std::cerr << "sandbox: " << refusal.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "sandbox: " << error.what() << '\n';
        return 1;
    }
}
