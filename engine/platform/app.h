#pragma once
// The runner's command line and main loop: headless at a fixed step, or in a window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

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
    std::string Main_Scene = "Main";
};

inline constexpr const char* Game_Folder_Name = "quorv-runner";

// Returns nothing and fills error on a bad command line. Never throws, whatever the bytes;
// it looks at no file (Run_App checks the folders and the screenshot's file).
std::optional<App_Options> Parse_App_Options(std::span<char* const> args, std::string& error);
// The synopsis, then one line per option.
std::string App_Usage();
// $XDG_DATA_HOME/<game>/, else ~/.local/share/<game>/, else <game>/ in the working folder.
std::filesystem::path Default_Data_Dir();
// Next to the executable, else the source tree's.
std::filesystem::path Default_Assets_Dir(const char* argv0);
// Exit code: 0 when the run ended normally; 1 when the assets or data folder cannot be used,
// the main scene could not load, or a screenshot could not be drawn or written.
int Run_App(const App_Options& options);

}  // namespace engine
