/*
 * Turns a recorded run into text and back. The Format functions each write one line into a
 * caller's buffer through Line_Writer, and Recording_Text merges the three input lists by frame
 * after the header. Parse_Recording reads the same form a line at a time: a step counter takes it
 * through the header, then a running frame number keeps the inputs in order, and the first bad
 * line ends it. Read_Recording loads a file and hands its text to that parser. Writer and parser
 * share no table of keys, so a new line form needs both changed.
 */
#include "engine/platform/recording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <type_traits>

#include "engine/core/float_chars.h"
#include "engine/platform/app.h"
#include "engine/services/preferences.h"

namespace engine {
namespace {

constexpr int Max_Screen_Side = 16384;  // as --size takes

template <class T>
bool Number(std::string_view s, T& out) {
    // The whole of s must be the number: from_chars stops at the first character it can't use, so
    // "12x" leaves p before the x and is refused. It takes no leading space or plus sign, and
    // reports a value too large for T as an error.
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        return Parse_Float(s, out);
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

bool Finite_Float(std::string_view s, float& out) {
    return Number(s, out) && std::isfinite(out);
}

std::string Quoted(std::string_view s) {
    // A bad line may be long or binary: show enough of it to find it.
    constexpr std::size_t Shown = 60;
    std::string q = "\"";
    for (const char c : s.substr(0, Shown)) q += (c >= ' ' && c != 0x7f) ? c : '?';
    if (s.size() > Shown) q += "...";
    return q + "\"";
}

// Words split at spaces; an empty word (two spaces) is kept, so it is refused as a bad number.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the caller's text and live no longer than it. There is at least
    // one, even for an empty line, so w[0] can be read unchecked.
    std::vector<std::string_view> words;
    while (true) {
        const std::size_t space = line.find(' ');
        words.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return words;
}

const char* Kind_Name(Pointer_Event::Type kind) {
    switch (kind) {
        case Pointer_Event::Type::Down:
            return "down";
        case Pointer_Event::Type::Move:
            return "move";
        case Pointer_Event::Type::Up:
            return "up";
    }
    return "?";
}

// Appends to [at, end); false when it does not fit.
struct Line_Writer {
    char* at;
    char* end;
    // Stays false once a write fails, so a formatter can chain its writes and leave the one check
    // to Finish.
    bool ok = true;

    void Text(std::string_view s) {
        if (!ok || static_cast<std::size_t>(end - at) < s.size()) {
            ok = false;
            return;
        }
        std::memcpy(at, s.data(), s.size());
        at += s.size();
    }
    template <class T>
    void Value(T v) {
        if (!ok) return;
        // The shortest text that reads back exactly.
        char* p = nullptr;
        if constexpr (std::is_floating_point_v<T>) {
            p = engine::Float_Text(at, end, v);
        } else {
            auto [q, ec] = std::to_chars(at, end, v);
            if (ec == std::errc()) p = q;
        }
        if (!p) {
            ok = false;
            return;
        }
        at = p;
    }
};

// The newline must fit as well. A good line is thus at least 1 long, which leaves 0 free to mean
// failure; no terminating zero is written.
std::size_t Finish(Line_Writer& w, char* start) {
    w.Text("\n");
    return w.ok ? static_cast<std::size_t>(w.at - start) : 0;
}

std::string Float_Text(float v) {
    char buf[32];
    const char* end = engine::Float_Text(buf, buf + sizeof buf, v);
    return end ? std::string(buf, static_cast<std::size_t>(end - buf)) : std::string("0");
}

}  // namespace

// Looks only at the end of each list, so each must be in frame order. With last frames 97, 120 and
// 452 the result is 452.
long long Recording::Last_Input_Frame() const {
    long long last = 0;
    if (!Pointers.empty()) last = Pointers.back().Frame;
    if (!Resizes.empty()) last = std::max(last, Resizes.back().Frame);
    if (!Aways.empty()) last = std::max(last, Aways.back().Frame);
    return last;
}

std::string Recording_Header_Text(const Recording& r) {
    std::string t;
    t += std::string(Recording::Magic) + " " + std::to_string(Recording::Version) + "\n";
    t += "seed " + std::to_string(r.Seed) + "\n";
    t += "dt " + Float_Text(r.Dt) + "\n";
    t += "screen " + std::to_string(r.Screen_Width) + " " + std::to_string(r.Screen_Height) + "\n";
    t += std::string("bot ") + (r.Bot ? "on" : "off") + "\n";
    t += "bot-taps-per-second " + Float_Text(r.Bot_Taps_Per_Second) + "\n";
    // Zero and below are both written as none, which reads back as -1.
    t += "levels " + (r.Levels > 0 ? std::to_string(r.Levels) : std::string("none")) + "\n";
    t += std::string("ads ") + (r.Ads == Ad_Mode::Demo ? "demo" : "none") + "\n";
    if (!r.Level.empty()) t += "level " + r.Level + "\n";
    t += "bot-skill " + Float_Text(r.Bot_Skill) + "\n";
    // The store goes out as it is, so it must hold no newline: the parser would take the rest for
    // another line.
    t += "store " + r.Store + "\n";
    return t;
}

// Frame 41, Down, id 0 at (540, 1056) gives "41 down 0 540 1056" and a newline, so 19 is returned.
std::size_t Format_Pointer_Line(const Recorded_Pointer& p, char* buf, std::size_t size) {
    Line_Writer w{buf, buf + size};
    w.Value(p.Frame);
    w.Text(" ");
    w.Text(Kind_Name(p.Event.Kind));
    w.Text(" ");
    w.Value(p.Event.Pointer_Id);
    w.Text(" ");
    w.Value(p.Event.Position.x);
    w.Text(" ");
    w.Value(p.Event.Position.y);
    return Finish(w, buf);
}

std::size_t Format_Resize_Line(const Recorded_Resize& r, char* buf, std::size_t size) {
    Line_Writer w{buf, buf + size};
    w.Value(r.Frame);
    w.Text(" screen ");
    w.Value(r.Width);
    w.Text(" ");
    w.Value(r.Height);
    return Finish(w, buf);
}

std::size_t Format_Away_Line(const Recorded_Away& a, char* buf, std::size_t size) {
    Line_Writer w{buf, buf + size};
    w.Value(a.Frame);
    w.Text(a.Away ? " away" : " back");
    return Finish(w, buf);
}

std::size_t Format_End_Line(long long frames, char* buf, std::size_t size) {
    Line_Writer w{buf, buf + size};
    w.Text("end ");
    w.Value(frames);
    return Finish(w, buf);
}

std::string Recording_Text(const Recording& r) {
    std::string text = Recording_Header_Text(r);
    char buf[Recorded_Line_Max];
    // In frame order; in one frame as the recorder meets them: the app going or coming back (heard
    // at the end of the frame before), then the size, then the pointers.
    constexpr long long none = std::numeric_limits<long long>::max();
    // A three-way merge: each index points at its list's next entry, and a list that has run out
    // counts as the largest frame, so it loses to the others. Each list must itself be in frame
    // order, since only the heads are compared.
    std::size_t p = 0, s = 0, a = 0;
    for (;;) {
        const long long pf = p < r.Pointers.size() ? r.Pointers[p].Frame : none;
        const long long sf = s < r.Resizes.size() ? r.Resizes[s].Frame : none;
        const long long af = a < r.Aways.size() ? r.Aways[a].Frame : none;
        if (pf == none && sf == none && af == none) break;
        std::size_t n = 0;
        // The <= tests settle ties: with all three at frame 120, the away line is written first,
        // then the size, then the pointer.
        if (af <= sf && af <= pf)
            n = Format_Away_Line(r.Aways[a++], buf, sizeof buf);
        else if (sf <= pf)
            n = Format_Resize_Line(r.Resizes[s++], buf, sizeof buf);
        else
            n = Format_Pointer_Line(r.Pointers[p++], buf, sizeof buf);
        text.append(buf, n);
    }
    if (r.End_Frame >= 0) text.append(buf, Format_End_Line(r.End_Frame, buf, sizeof buf));
    return text;
}

Recording_Parse Parse_Recording(std::string_view text) {
    Recording_Parse out;
    Recording r;
    int line_number = 0;
    // Result is set only after the last line, so a failure hands back the line and reason without
    // a half-read recording.
    auto fail = [&](std::string reason) {
        out.Line = line_number;
        out.Reason = std::move(reason);
        return out;
    };

    // The header, in its order: each step reads one line.
    enum Step { Magic, Seed, Dt, Screen, Bot, Taps, Levels, Ads, Store, Inputs };
    static constexpr const char* Header_Form[] = {
        "runner-recording 1",    "seed N",        "dt SECONDS",    "screen WIDTH HEIGHT", "bot on|off",
        "bot-taps-per-second N", "levels N|none", "ads none|demo", "store {...}"};
    int step = Magic;
    bool ended = false, level_read = false, skill_read = false;
    long long last_frame = 0;

    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is taken whole. Its npos needs the separate case: npos + 1
        // wraps to 0, which would remove nothing and leave the same line to be read again.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++line_number;
        while (line.ends_with('\r')) line.remove_suffix(1);
        // A final newline leaves no text and so no empty line, but a second one is refused here,
        // as is a line of bare carriage returns.
        if (line.empty()) return fail("an empty line");
        if (ended) return fail("a line after the end line " + Quoted(line));

        // Taken at most once and only ahead of bot-skill. A repeated or late level line falls
        // through to the store check and is refused there.
        if (step == Store && !level_read && !skill_read && line.starts_with("level ")) {
            r.Level = std::string(line.substr(6));
            if (!Is_Plain_Scene_Name(r.Level))
                return fail("expected \"level NAME\" (letters, digits, '_' and '-'), got " + Quoted(line));
            level_read = true;
            continue;
        }
        if (step == Store && !skill_read && line.starts_with("bot-skill ")) {
            if (!Finite_Float(line.substr(10), r.Bot_Skill) || !(r.Bot_Skill >= 0.0f) || r.Bot_Skill > 1.0f)
                return fail("expected \"bot-skill S\" (from 0 to 1), got " + Quoted(line));
            skill_read = true;
            continue;
        }
        // Handled before the line is split into words, because the JSON may contain spaces. It is
        // parsed here only to check it; the recording keeps the text itself.
        if (step == Store) {
            if (!line.starts_with("store ")) return fail("expected \"store {...}\", got " + Quoted(line));
            r.Store = std::string(line.substr(6));
            const Preferences::Parsed_Store parsed = Preferences::Parse_Store_Text(r.Store);
            if (!parsed.Ok) return fail("the store is not a saved store: " + parsed.Reason);
            ++step;
            continue;
        }
        const std::vector<std::string_view> w = Words(line);
        if (step < Inputs) {
            const std::string expected =
                std::string("expected \"") + Header_Form[step] + "\", got " + Quoted(line);
            // The word count is tested first, so the reads of w[1] and w[2] after a successful key
            // stay in range.
            const auto key = [&](std::string_view k, std::size_t n) { return w.size() == n && w[0] == k; };
            switch (step) {
                case Magic:
                    if (w.size() != 2 || w[0] != Recording::Magic)
                        return fail("not a recording: " + expected);
                    if (int v = 0; !Number(w[1], v) || v != Recording::Version)
                        return fail("version " + Quoted(w[1]) + " is not this build's (" +
                                    std::to_string(Recording::Version) + ")");
                    break;
                case Seed:
                    if (!key("seed", 2) || !Number(w[1], r.Seed)) return fail(expected);
                    break;
                case Dt:
                    if (!key("dt", 2) || !Finite_Float(w[1], r.Dt) || !(r.Dt > 0.0f) || r.Dt > 1.0f)
                        return fail(expected + " (seconds above 0, at most 1)");
                    break;
                case Screen:
                    // A side may be 1 to 16384. Values land in r before they are tested, which is
                    // harmless since r is dropped on failure.
                    if (!key("screen", 3) || !Number(w[1], r.Screen_Width) ||
                        !Number(w[2], r.Screen_Height) || r.Screen_Width < 1 || r.Screen_Height < 1 ||
                        r.Screen_Width > Max_Screen_Side || r.Screen_Height > Max_Screen_Side)
                        return fail(expected);
                    break;
                case Bot:
                    if (!key("bot", 2) || (w[1] != "on" && w[1] != "off")) return fail(expected);
                    r.Bot = w[1] == "on";
                    break;
                case Taps:
                    if (!key("bot-taps-per-second", 2) || !Finite_Float(w[1], r.Bot_Taps_Per_Second) ||
                        !(r.Bot_Taps_Per_Second > 0.0f) || r.Bot_Taps_Per_Second > 60.0f)
                        return fail(expected + " (above 0, at most 60)");
                    break;
                case Levels:
                    if (!key("levels", 2)) return fail(expected);
                    if (w[1] == "none")
                        r.Levels = -1;
                    else if (!Number(w[1], r.Levels) || r.Levels < 1)
                        return fail(expected);
                    break;
                case Ads:
                    if (!key("ads", 2) || (w[1] != "none" && w[1] != "demo")) return fail(expected);
                    r.Ads = w[1] == "demo" ? Ad_Mode::Demo : Ad_Mode::None;
                    break;
                default:
                    break;
            }
            ++step;
            continue;
        }

        // Tested before the frame number is read, as the word would fail as a number. After an
        // input at frame 452, "end 452" passes and "end 451" does not.
        if (w[0] == "end") {
            long long frames = 0;
            if (w.size() != 2 || !Number(w[1], frames) || frames < last_frame)
                return fail("expected \"end FRAMES\" with at least the last input's frame (" +
                            std::to_string(last_frame) + "), got " + Quoted(line));
            r.End_Frame = frames;
            ended = true;
            continue;
        }
        long long frame = 0;
        if (!Number(w[0], frame) || frame < 1)
            return fail("expected a frame number from 1 at the start of " + Quoted(line));
        // Equal frames are fine, since several inputs can share one. The order of different kinds
        // inside a frame is not checked or kept: a "120 down" before "120 screen" is accepted, but
        // Recording_Text writes the screen line first.
        if (frame < last_frame)
            return fail("frame " + std::to_string(frame) + " comes after frame " +
                        std::to_string(last_frame));
        const std::string_view kind = w.size() > 1 ? w[1] : std::string_view();
        if (kind == "screen") {
            Recorded_Resize s{frame, 0, 0};
            if (w.size() != 4 || !Number(w[2], s.Width) || !Number(w[3], s.Height) || s.Width < 1 ||
                s.Height < 1 || s.Width > Max_Screen_Side || s.Height > Max_Screen_Side)
                return fail("expected \"FRAME screen WIDTH HEIGHT\", got " + Quoted(line));
            r.Resizes.push_back(s);
        } else if (kind == "down" || kind == "move" || kind == "up") {
            Recorded_Pointer p;
            p.Frame = frame;
            p.Event.Kind = kind == "down"   ? Pointer_Event::Type::Down
                           : kind == "move" ? Pointer_Event::Type::Move
                                            : Pointer_Event::Type::Up;
            if (w.size() != 5 || !Number(w[2], p.Event.Pointer_Id) ||
                !Finite_Float(w[3], p.Event.Position.x) || !Finite_Float(w[4], p.Event.Position.y))
                return fail("expected \"FRAME " + std::string(kind) + " POINTER X Y\", got " + Quoted(line));
            r.Pointers.push_back(p);
        } else if (kind == "away" || kind == "back") {
            if (w.size() != 2)
                return fail("expected \"FRAME " + std::string(kind) + "\", got " + Quoted(line));
            r.Aways.push_back({frame, kind == "away"});
        } else {
            return fail(
                "expected an input (FRAME down|move|up|screen|away|back ...) or \"end FRAMES\", got " +
                Quoted(line));
        }
        last_frame = frame;
    }
    if (step < Inputs) {
        ++line_number;
        return fail(step == Magic
                        ? std::string("empty: not a recording")
                        : std::string("the file ends before its \"") + Header_Form[step] + "\" line");
    }
    out.Result = std::move(r);
    return out;
}

std::optional<Recording> Read_Recording(const std::filesystem::path& file, std::string& error) {
    const std::string name = "\"" + file.string() + "\"";
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    // Stops a folder, or a pipe that could block the open. A missing file or failed status passes
    // on to the open below, which supplies the reason.
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        error = "Cannot read the recording " + name + ": it is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "Cannot read the recording " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "Cannot read the recording " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    Recording_Parse parsed = Parse_Recording(text);
    if (!parsed.Result) {
        error = "Cannot replay " + name + ": line " + std::to_string(parsed.Line) + ": " + parsed.Reason;
        return std::nullopt;
    }
    return std::move(parsed.Result);
}

}  // namespace engine
