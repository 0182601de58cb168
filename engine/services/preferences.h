#pragma once
// The persistent key-value store: integer and string keys kept in memory and written to
// <data-dir>/prefs.json at the end of any frame in which a key changed, and at exit.
//
// A write never leaves a torn file: the new contents go to a temporary file that is
// synced to disk, the previous good file is kept as prefs.json.bak, and the temporary
// file is renamed over prefs.json. At start the store reads prefs.json, else the backup;
// a file that cannot be read is moved aside untouched (prefs.json.corrupt-<time>) so
// nothing the player had is lost, and the game goes on from what could be read.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/system.h"

namespace engine {

class Preferences : public System {
  public:
    static constexpr std::string_view File_Name = "prefs.json";
    static constexpr std::string_view Backup_Suffix = ".bak";
    static constexpr std::string_view Temp_Suffix = ".tmp";
    static constexpr std::string_view Corrupt_Infix = ".corrupt-";

    // The points of a write, in order; tests stop a write at one of them to play a crash.
    enum class Write_Step { Temp_Written, Backup_Kept, Renamed };

    // With an empty data directory the store lives in memory only. The directory is
    // made when missing.
    explicit Preferences(std::filesystem::path data_dir = {});
    ~Preferences() override;

    // The World's store; a memory-only one when the World has none.
    static Preferences& Of(World& world);

    // A key of the other kind reads as missing.
    int Get_Int(std::string_view key, int missing = 0) const;
    std::string Get_String(std::string_view key, std::string_view missing = "") const;
    void Set_Int(std::string_view key, int value);
    void Set_String(std::string_view key, std::string_view value);
    bool Has_Key(std::string_view key) const;
    void Delete_Key(std::string_view key);
    void Delete_All();

    // Writes now when something changed since the last write; false when the write failed
    // (the reason is logged; the values stay in memory and are written again later).
    bool Save();
    bool Dirty() const { return dirty_; }
    const std::filesystem::path& Data_Dir() const { return data_dir_; }
    std::filesystem::path File_Path() const;
    // False when the store found a file it could not set aside and so must not write over it.
    bool Writable() const { return writable_; }

    // For tests: the next write stops right after this step, as if the program died there.
    void Stop_Next_Write_After(Write_Step step) { stop_after_ = step; }

    // After a failed write, waits for the next change before trying again at a frame end.
    void End_Frame(World&) override {
        if (dirty_ && retry_) Save();
    }
    void Shutdown(World&) override { Save(); }

  private:
    using Value = std::variant<int, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    void Load();
    void Mark_Changed();

    std::filesystem::path data_dir_;
    Map values_;
    bool dirty_ = false;
    bool retry_ = true;
    bool writable_ = true;
    std::optional<Write_Step> stop_after_;
};

}  // namespace engine
