#pragma once
// The runner's command line and main loop: headless at a fixed step, or in a window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace engine {

struct App_Options {
    bool Help = false;  // print App_Usage() and run nothing
    bool Headless = false;
    long long Frames = -1;  // run until closed when negative
    float Dt = 1.0f / 60.0f;
    std::uint64_t Seed = 0;
    bool Seed_Given = false;
    std::filesystem::path Assets;
    std::filesystem::path Data_Dir;
    std::filesystem::path Screenshot;  // PNG of the last of Frames, drawn at the fixed Dt
    int Width = 540;                   // window, portrait
    int Height = 960;
    // --no-vsync: a window's swap does not wait for the display; the frame-rate cap still holds.
    bool Vsync = true;
    std::string Main_Scene = "Main";
    // --check: load the main scene and its levels without playing, report data problems.
    bool Check = false;
    // --bot: the game's QA finger plays; --levels, --bot-taps-per-second and --report go with it.
    bool Bot = false;
    long long Levels = -1;  // end after this many levels have ended; no limit when negative
    float Bot_Taps_Per_Second = 3.0f;
    std::filesystem::path Report;  // the bot's rows as JSON lines
    // --bot-skill: 1 is the full bot; lower misses items and traps and steers late.
    float Bot_Skill = 1.0f;
    // --level: plays this scene once, straight away, with an in-memory store (no data folder).
    std::string Level;
    // --ads: the ad provider plugged into the World's ad slot.
    Ad_Mode Ads = Ad_Mode::None;
    bool Dt_Given = false;
    // --record: the run's seed, step, shaping options, starting store and every pointer event,
    // for --replay. In a window it needs --dt: the run then steps at that fixed time.
    std::filesystem::path Record;
    // --replay: plays a recording headless, in memory (nothing saved); the recording's options
    // replace the run's, and the run ends where the recording ends.
    std::filesystem::path Replay;
};

// What the game adds to a run; the engine knows no game type. Each hook has a default that
// does nothing, so a run without a game (or a test) plays the main scene as it is.
class App_Game {
  public:
    virtual ~App_Game() = default;
    // --check: given a World with no data folder (nothing is saved or sent) and no frame
    // stepped; loads what it checks itself. Returns the exit code.
    virtual int Check(World& /*world*/, const App_Options& /*options*/) { return 0; }
    // After the main scene loaded, before the first frame; false stops the run with exit 1.
    virtual bool Begin(World& /*world*/, const App_Options& /*options*/) { return true; }
    // After every frame; true ends the run, with Exit_Code() as the run's exit code.
    virtual bool Done(World& /*world*/) { return false; }
    // After the last frame, before the World shuts down.
    virtual void End(World& /*world*/) {}
    virtual int Exit_Code() const { return 0; }
};

inline constexpr const char* Game_Folder_Name = "quorv-runner";

// A scene name --level takes: letters, digits, '_' and '-', so it names a file under scenes/.
bool Is_Plain_Scene_Name(std::string_view name);

// Returns nothing and fills error on a bad command line. Never throws, whatever the bytes;
// it looks at no file (Run_App checks the folders and the screenshot's file).
std::optional<App_Options> Parse_App_Options(std::span<char* const> args, std::string& error);
// The synopsis, then one line per option.
std::string App_Usage();
// $XDG_DATA_HOME/<game>/, else ~/.local/share/<game>/, else <game>/ in the working folder.
std::filesystem::path Default_Data_Dir();
// Next to the executable, else the source tree's.
std::filesystem::path Default_Assets_Dir(const char* argv0);
// Exit code: 0 when the run ended normally (or the game's Exit_Code() when Done ended it); 1 when
// the assets or data folder cannot be used, the main scene could not load, a screenshot could
// not be drawn or written, a recording could not be written, or the one to replay cannot be read.
int Run_App(const App_Options& options, App_Game* game = nullptr);

}  // namespace engine
