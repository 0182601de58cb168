// runner: plays the game in a window, or headless for tests and bots.
#include <cstdio>
#include <span>
#include <string>

#include "engine/platform/app.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = engine::Parse_App_Options(std::span<char* const>(argv, static_cast<size_t>(argc)), error);
    if (!options) {
        // The synopsis only; --help describes each option.
        const std::string usage = engine::App_Usage();
        std::fprintf(stderr, "%s\n%s", error.c_str(), usage.substr(0, usage.find('\n') + 1).c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(engine::App_Usage().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options->Assets.empty()) options->Assets = engine::Default_Assets_Dir(argc > 0 ? argv[0] : nullptr);
    return engine::Run_App(*options);
}
