// runner: plays the game in a window, or headless for tests and bots.
#include <cstdio>
#include <span>
#include <string>

#include "engine/platform/app.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = engine::Parse_App_Options(std::span<char* const>(argv, static_cast<size_t>(argc)), error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s\n", error.c_str(), engine::App_Usage().c_str());
        return 2;
    }
    if (options->Assets.empty()) options->Assets = engine::Default_Assets_Dir(argv[0]);
    return engine::Run_App(*options);
}
