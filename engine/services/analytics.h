#pragma once
// The analytics service: the game reports initialisation, progression (level start,
// complete, fail), design decisions and ads. Each event is appended as one JSON line to
// <data-dir>/analytics.ndjson and kept in memory, where tests read it. Without a data
// directory nothing is written to disk; nor when the name is a link or not a regular file
// (one error line, and the events stay in memory).
//
// Both are bounded, so a long session cannot fill the disk or the memory: when the next line
// would take the file past its size, the file becomes analytics.ndjson.1 (replacing the one
// before) and a new file starts with that line; the memory keeps the latest events.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"

namespace engine {

enum class Progression_Status { Start, Complete, Fail };
enum class Ad_Action { Show, Reward_Received };
enum class Ad_Type { Interstitial, Rewarded_Video };
enum class Analytics_Event_Kind { Initialise, Progression, Design, Ad };

std::string_view To_String(Progression_Status status);
std::string_view To_String(Ad_Action action);
std::string_view To_String(Ad_Type type);
std::string_view To_String(Analytics_Event_Kind kind);

// One event as sent; fields a kind does not use stay empty.
struct Analytics_Event {
    Analytics_Event_Kind Kind = Analytics_Event_Kind::Initialise;
    Progression_Status Status = Progression_Status::Start;
    std::string Progression;  // progression events
    std::string Event_Id;     // design events; parts separated by ':'
    Ad_Action Action = Ad_Action::Show;
    Ad_Type Type = Ad_Type::Interstitial;
    std::string Network;
    std::string Placement;
    std::string Time;  // UTC, ISO 8601 with milliseconds
};

class Analytics : public System {
  public:
    static constexpr std::string_view File_Name = "analytics.ndjson";
    static constexpr std::string_view Older_Suffix = ".1";
    static constexpr std::uintmax_t Default_File_Limit = 1 << 20;  // bytes
    static constexpr std::size_t Default_Recorded_Limit = 10000;   // events

    explicit Analytics(std::filesystem::path data_dir = {});
    ~Analytics() override;

    // The World's service (a memory-only one stands in, with an error, when none was added).
    static Analytics& Of(World& world);

    // Only the first call sends the initialisation event.
    void Initialise();
    bool Initialised() const { return initialised_; }

    void Progression_Event(Progression_Status status, std::string_view progression);
    void Design_Event(std::string_view event_id);
    void Ad_Event(Ad_Action action, Ad_Type type, std::string_view network, std::string_view placement);

    // The events sent so far, in order: all of them up to the limit; past it, when the record
    // is full, its oldest quarter is dropped at once (so dropping stays cheap).
    const std::vector<Analytics_Event>& Recorded() const { return recorded_; }
    void Clear_Recorded() { recorded_.clear(); }
    std::filesystem::path File_Path() const;

    // For tests and tools; the defaults suit the game.
    void Set_File_Limit(std::uintmax_t bytes) { file_limit_ = bytes; }
    void Set_Recorded_Limit(std::size_t events) { recorded_limit_ = events < 1 ? 1 : events; }

    void Shutdown(World&) override;

  private:
    void Send(Analytics_Event event);
    // Logs one line and returns false when the file cannot or must not be written.
    bool Open_File();
    // The full file becomes the older one and a new file is opened; false (logged) if not.
    bool Rotate_File();
    void Write_Line(const Analytics_Event& event);
    void Record(Analytics_Event event);

    struct File_Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::filesystem::path data_dir_;
    std::unique_ptr<std::FILE, File_Closer> file_;
    bool initialised_ = false;
    bool write_failed_ = false;
    bool torn_line_ = false;  // the file ended inside a line when it was opened
    std::uintmax_t file_bytes_ = 0;
    std::uintmax_t file_limit_ = Default_File_Limit;
    std::size_t recorded_limit_ = Default_Recorded_Limit;
    std::vector<Analytics_Event> recorded_;
};

}  // namespace engine
