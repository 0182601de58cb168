/*
 * Sends each line to the console, if that is enabled, then to the registered sinks in the order
 * they were added. The list holds plain pointers and owns none of them, so a sink must be removed
 * before it is destroyed. Log_Capture does so by tying its registration to its own lifetime.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
std::vector<Log_Sink*>& Sinks() {
    static std::vector<Log_Sink*> sinks;
    return sinks;
}
bool console_enabled = true;
}  // namespace

namespace Log {
void Write(Log_Level level, std::string_view text) {
    if (console_enabled) {
        std::FILE* out = level == Log_Level::Info ? stdout : stderr;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        // Flushed per line, so a line already logged is not lost in a buffer if the program
        // aborts.
        std::fflush(out);
    }
    for (Log_Sink* sink : Sinks()) sink->Write(level, text);
}
void Info(std::string_view text) {
    Write(Log_Level::Info, text);
}
void Warning(std::string_view text) {
    Write(Log_Level::Warning, text);
}
void Error(std::string_view text) {
    Write(Log_Level::Error, text);
}
void Add_Sink(Log_Sink* sink) {
    Sinks().push_back(sink);
}
void Remove_Sink(Log_Sink* sink) {
    // Takes out every entry equal to this pointer, so one call undoes repeated adds.
    std::erase(Sinks(), sink);
}
void Set_Console(bool enabled) {
    console_enabled = enabled;
}
}  // namespace Log

Log_Capture::Log_Capture() {
    Log::Add_Sink(this);
}
Log_Capture::~Log_Capture() {
    Log::Remove_Sink(this);
}
void Log_Capture::Write(Log_Level level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
}
bool Log_Capture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Log_Line& l) { return l.Text.find(fragment) != std::string::npos; });
}
int Log_Capture::Count(std::string_view exact_text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Log_Line& l) { return l.Text == exact_text; }));
}

}  // namespace engine
