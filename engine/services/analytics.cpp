/*
 * Turns game events into JSON lines appended to a file in the data folder, and keeps recent ones
 * in memory. The event methods each fill an Analytics_Event and pass it to Send, which stamps the
 * time, writes the line and then records the event. The file is opened by the first write that
 * needs it and renamed aside when the next line would pass the size limit. The first file failure
 * sets write_failed_, which ends writing for good while recording goes on.
 */
#include "engine/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

std::string Utc_Now() {
    using namespace std::chrono;
    // Seconds and milliseconds both come from this one reading, so they cannot disagree across a
    // second boundary. A count of 5042 ms since the epoch, for example, gives second 5 and the
    // suffix ".042Z".
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // strftime returned the length without the terminator, so the milliseconds overwrite that
    // terminator and continue the same string.
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

// The ordered JSON type keeps insertion order, so every line begins with time and event. Only the
// fields that belong to the event's kind follow; an Initialise event has none.
nlohmann::ordered_json To_Json(const Analytics_Event& e) {
    nlohmann::ordered_json j;
    j["time"] = e.Time;
    j["event"] = To_String(e.Kind);
    switch (e.Kind) {
        case Analytics_Event_Kind::Initialise:
            break;
        case Analytics_Event_Kind::Progression:
            j["status"] = To_String(e.Status);
            j["progression"] = e.Progression;
            break;
        case Analytics_Event_Kind::Design:
            j["event_id"] = e.Event_Id;
            break;
        case Analytics_Event_Kind::Ad:
            j["action"] = To_String(e.Action);
            j["ad_type"] = To_String(e.Type);
            j["network"] = e.Network;
            j["placement"] = e.Placement;
            break;
    }
    return j;
}

}  // namespace

std::string_view To_String(Progression_Status status) {
    switch (status) {
        case Progression_Status::Start:
            return "start";
        case Progression_Status::Complete:
            return "complete";
        case Progression_Status::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new enumerator is left out of the switch.
    return "";
}
std::string_view To_String(Ad_Action action) {
    switch (action) {
        case Ad_Action::Show:
            return "show";
        case Ad_Action::Reward_Received:
            return "reward_received";
    }
    return "";
}
std::string_view To_String(Ad_Type type) {
    switch (type) {
        case Ad_Type::Interstitial:
            return "interstitial";
        case Ad_Type::Rewarded_Video:
            return "rewarded_video";
    }
    return "";
}
std::string_view To_String(Analytics_Event_Kind kind) {
    switch (kind) {
        case Analytics_Event_Kind::Initialise:
            return "initialise";
        case Analytics_Event_Kind::Progression:
            return "progression";
        case Analytics_Event_Kind::Design:
            return "design";
        case Analytics_Event_Kind::Ad:
            return "ad";
    }
    return "";
}

Analytics::Analytics(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}
Analytics::~Analytics() = default;

Analytics& Analytics::Of(World& world) {
    if (Analytics* a = world.Get_System<Analytics>()) return *a;
    return world.Stand_In_System<Analytics>("Analytics");
}

std::filesystem::path Analytics::File_Path() const {
    // An empty data folder gives an empty path, not a bare file name that would land in the
    // working directory.
    return data_dir_.empty() ? std::filesystem::path() : data_dir_ / File_Name;
}

void Analytics::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    // Sends a default-constructed event, so its kind is whatever Analytics_Event starts with.
    // Later calls return early and send nothing.
    Send(Analytics_Event{});
}

void Analytics::Progression_Event(Progression_Status status, std::string_view progression) {
    Analytics_Event e;
    e.Kind = Analytics_Event_Kind::Progression;
    e.Status = status;
    e.Progression = progression;
    Send(std::move(e));
}

void Analytics::Design_Event(std::string_view event_id) {
    Analytics_Event e;
    e.Kind = Analytics_Event_Kind::Design;
    e.Event_Id = event_id;
    Send(std::move(e));
}

void Analytics::Ad_Event(Ad_Action action, Ad_Type type, std::string_view network,
                         std::string_view placement) {
    Analytics_Event e;
    e.Kind = Analytics_Event_Kind::Ad;
    e.Action = action;
    e.Type = type;
    e.Network = network;
    e.Placement = placement;
    Send(std::move(e));
}

bool Analytics::Open_File() {
    std::error_code ec;
    // The error code is not checked because a folder that could not be made also makes the open
    // below fail, and that is logged.
    std::filesystem::create_directories(data_dir_, ec);
    const std::filesystem::path path = File_Path();
    const std::string kept = "; events are kept in memory only from now on";
    // A link at the name is not followed out of the data folder. O_NONBLOCK keeps a FIFO
    // there from holding the game; it is refused below as any file that is not regular.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Error("Analytics: \"" + path.string() + "\" " +
                   (errno == ELOOP ? std::string("is a link, which is not followed")
                                   : "cannot be opened: " + std::string(std::strerror(errno))) +
                   kept);
        return false;
    }
    struct stat st {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // will be written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Log::Error("Analytics: \"" + path.string() + "\" is not a regular file" + kept);
        return false;
    }
    // A crash mid-write leaves a torn last line; the next event starts on a line of its own
    // so only the torn one is lost.
    char last = '\n';
    // An empty file has no last byte to read and counts as whole. pread leaves the file offset
    // alone.
    torn_line_ = st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
    file_bytes_ = static_cast<std::uintmax_t>(st.st_size);
    // On success the stream owns the descriptor; on failure it is still ours and must be closed by
    // hand.
    file_.reset(::fdopen(fd, "a"));
    if (!file_) {
        ::close(fd);
        Log::Error("Analytics: \"" + path.string() + "\" cannot be opened: " + std::strerror(errno) + kept);
        return false;
    }
    return true;
}

bool Analytics::Rotate_File() {
    file_.reset();
    const std::filesystem::path path = File_Path();
    // rename replaces an existing file of this name, so only one older file is kept. Open_File
    // then creates a fresh one and sets the byte count and torn-line flag anew.
    const std::filesystem::path older = path.string() + std::string(Older_Suffix);
    // The name itself is renamed, never a file a link points to.
    if (std::rename(path.c_str(), older.c_str()) != 0) {
        Log::Error("Analytics: \"" + path.string() + "\" is full and cannot become \"" + older.string() +
                   "\": " + std::strerror(errno) + "; events are kept in memory only from now on");
        return false;
    }
    return Open_File();
}

void Analytics::Write_Line(const Analytics_Event& event) {
    if (data_dir_.empty() || write_failed_) return;
    if (!file_ && !Open_File()) {
        write_failed_ = true;
        return;
    }
    // Line breaks inside strings are escaped, so an event stays on one line. Invalid UTF-8 is
    // replaced, where the default handler would throw.
    const std::string body =
        To_Json(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A line starts the next file rather than go past the size, so no file holds half of one.
    if (file_bytes_ > 0 && file_bytes_ + body.size() > file_limit_ && !Rotate_File()) {
        write_failed_ = true;
        return;
    }
    // After a torn last line the event starts on a line of its own.
    const std::string line = torn_line_ ? "\n" + body : body;
    // Each line is flushed at once so a crash loses at most the line being written.
    if (std::fputs(line.c_str(), file_.get()) < 0 || std::fflush(file_.get()) != 0) {
        write_failed_ = true;
        Log::Error("Analytics: cannot write \"" + File_Path().string() +
                   "\"; events are kept in memory only from now on");
        return;
    }
    file_bytes_ += line.size();
    torn_line_ = false;
}

void Analytics::Record(Analytics_Event event) {
    if (recorded_.size() >= recorded_limit_) {
        // Dropping the oldest quarter at once spares shifting the whole vector on every event. A
        // limit of 100 falls to 75 before the new event is added; a limit of 3 would give 0, hence
        // the minimum of 1.
        const std::size_t drop = std::max<std::size_t>(recorded_limit_ / 4, 1);
        recorded_.erase(recorded_.begin(), recorded_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    recorded_.push_back(std::move(event));
}

void Analytics::Send(Analytics_Event event) {
    event.Time = Utc_Now();
    // Written before recording because Record takes the event by move.
    Write_Line(event);
    Record(std::move(event));
}

void Analytics::Shutdown(World&) {
    file_.reset();
}

}  // namespace engine
