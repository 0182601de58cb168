// The reader of `runner --replay` recordings.
#include "engine/platform/recording.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    const engine::Recording_Parse parsed = engine::Parse_Recording(fuzz::Text(data, size));
    if (!parsed.Result) {
        if (parsed.Reason.empty()) fuzz::Broken("a recording was refused without a reason");
        if (parsed.Line < 1) fuzz::Broken("a refusal names no line");
        return 0;
    }
    // What was read is written as it reads back: a recording passes through a replay unchanged.
    const std::string text = engine::Recording_Text(*parsed.Result);
    const engine::Recording_Parse again = engine::Parse_Recording(text);
    if (!again.Result) fuzz::Broken("a written recording does not read back");
    if (engine::Recording_Text(*again.Result) != text) fuzz::Broken("a recording changed on its way through");
    return 0;
}
