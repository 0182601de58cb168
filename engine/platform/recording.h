#pragma once
// A recorded run (`runner --record`): what a replay needs to play the same frames again. It is
// a text file, one thing a line, so a person can read it and a diff shows where two differ:
//
//   runner-recording 1
//   seed 24301
//   dt 0.0166666675
//   screen 1080 1920
//   bot on
//   bot-taps-per-second 3
//   levels 2
//   ads none
//   level Level_3
//   bot-skill 0.5
//   store {"Coins":12,"Current_Level_Index":1}
//   41 down 0 540 1056
//   42 move 0 540 1068
//   97 up 0 540 1068
//   120 screen 540 960
//   300 away
//   452 back
//   end 3456
//
// The header's lines come in that order; "level" (written only for a --level run) and "bot-skill"
// may be missing, as in recordings made before them, and then mean no level and 1. Then the inputs in frame
// order: a pointer event (down, move or up, the pointer's id, pixels from the top left) in the frame whose
// input step took it, the screen's new size from that frame on, or the app going to the background
// ("away": a pause the game heard) and coming back ("back"). "end" gives the number of frames run;
// a run killed before its end has none. Floats are written so that they read back bit for bit.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/screen.h"

namespace engine {

struct Recorded_Pointer {
    long long Frame = 0;
    Pointer_Event Event;
};

struct Recorded_Resize {
    long long Frame = 0;
    int Width = 0;
    int Height = 0;
};

// The app went to the background (Away) or came back, heard from this frame on.
struct Recorded_Away {
    long long Frame = 0;
    bool Away = true;
};

struct Recording {
    static constexpr int Version = 1;
    static constexpr std::string_view Magic = "runner-recording";

    std::uint64_t Seed = 0;
    float Dt = 1.0f / 60.0f;
    int Screen_Width = 1080;
    int Screen_Height = 1920;
    bool Bot = false;
    float Bot_Taps_Per_Second = 3.0f;
    long long Levels = -1;  // none when negative
    Ad_Mode Ads = Ad_Mode::None;
    std::string Level;  // --level's scene; empty when none
    float Bot_Skill = 1.0f;
    std::string Store = "{}";  // the saved values the run began with, a JSON object on one line
    std::vector<Recorded_Pointer> Pointers;
    std::vector<Recorded_Resize> Resizes;
    std::vector<Recorded_Away> Aways;
    long long End_Frame = -1;  // -1: the run stopped before writing its end

    // The last frame that holds an input, 0 when none does.
    long long Last_Input_Frame() const;
};

// The header's lines, each ending in a newline.
std::string Recording_Header_Text(const Recording& recording);
// One input's line into buf (no allocation); returns its length with the newline, 0 when buf
// is too small. 96 bytes always suffice.
inline constexpr std::size_t Recorded_Line_Max = 96;
std::size_t Format_Pointer_Line(const Recorded_Pointer& p, char* buf, std::size_t size);
std::size_t Format_Resize_Line(const Recorded_Resize& r, char* buf, std::size_t size);
std::size_t Format_Away_Line(const Recorded_Away& a, char* buf, std::size_t size);
std::size_t Format_End_Line(long long frames, char* buf, std::size_t size);
// The whole file, as a recorder writes it (for tests and the fuzz target's round trip).
std::string Recording_Text(const Recording& recording);

struct Recording_Parse {
    std::optional<Recording> Result;
    int Line = 0;  // the bad line, from 1, when Result is empty
    std::string Reason;
};
// Never throws, whatever the bytes.
Recording_Parse Parse_Recording(std::string_view text);
// The file read and parsed; on failure one line naming the file (and the line):
// `Cannot replay "run.rec": line 7: ...`.
std::optional<Recording> Read_Recording(const std::filesystem::path& file, std::string& error);

}  // namespace engine
