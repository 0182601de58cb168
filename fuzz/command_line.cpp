// The runner's command line: the input is its arguments, separated by NUL bytes.
#include <vector>

#include "engine/platform/app.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    // Arguments are C strings, so each is copied out with its NUL.
    std::vector<std::string> words{"runner"};
    std::string_view rest = fuzz::Text(data, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        words.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    const auto options = engine::Parse_App_Options(argv, error);
    if (!options && error.empty()) fuzz::Broken("a command line was refused without a reason");
    if (!options) engine::Log::Info(error);
    return 0;
}
