#pragma once
// The engine's log: info lines to standard output, warnings and errors to standard error,
// and any number of extra sinks (tests read the lines through Log_Capture).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Log_Level { Info, Warning, Error };

struct Log_Line {
    Log_Level Level;
    std::string Text;
};

class Log_Sink {
  public:
    virtual ~Log_Sink() = default;
    virtual void Write(Log_Level level, std::string_view text) = 0;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(Log_Level level, std::string_view text);
void Add_Sink(Log_Sink* sink);
void Remove_Sink(Log_Sink* sink);
// Silences the standard streams (tests keep their output readable); sinks still get every line.
void Set_Console(bool enabled);
}  // namespace Log

// Collects every line logged while it lives.
class Log_Capture : public Log_Sink {
  public:
    Log_Capture();
    ~Log_Capture() override;
    Log_Capture(const Log_Capture&) = delete;
    Log_Capture& operator=(const Log_Capture&) = delete;

    void Write(Log_Level level, std::string_view text) override;
    const std::vector<Log_Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view exact_text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Log_Line> lines_;
};

}  // namespace engine
