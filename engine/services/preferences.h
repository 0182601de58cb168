#pragma once
// The persistent key-value store: integer and string keys kept in memory and written to
// <data-dir>/prefs.json at the end of any frame in which a key changed, and at exit.
//
// A write never leaves a torn file: the new contents go to a temporary file that is
// synced to disk, the previous good file is kept as prefs.json.bak, and the temporary
// file is renamed over prefs.json. At start the store reads prefs.json, else the backup;
// a file that cannot be read is moved aside untouched (prefs.json.corrupt-<time>) so
// nothing the player had is lost, and the game goes on from what could be read.
// A store the game cannot use can be copied aside before the first write replaces it.
// A key whose value is neither an int nor a string reads as missing but stays in the file
// as it stands, so a store edited by hand or written by another build loses nothing.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/core/system.h"
#include "engine/services/store_files.h"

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
    // made when missing. Every file the store writes goes through files.
    explicit Preferences(std::filesystem::path data_dir = {}, Store_Files& files = Store_Files::Posix());
    ~Preferences() override;

    // The World's store (a memory-only one stands in, with an error, when none was added).
    static Preferences& Of(World& world);

    // A value of neither kind: a float, a bool, null, an array, an object, an integer past
    // the int range. Its JSON text is written back unchanged until the game sets or deletes
    // the key.
    struct Kept_Json {
        std::string Text;
        friend bool operator==(const Kept_Json&, const Kept_Json&) = default;
    };
    using Value = std::variant<int, std::string, Kept_Json>;
    using Map = std::map<std::string, Value, std::less<>>;

    struct Parsed_Store {
        bool Ok = false;
        Map Values;
        std::string Reason;  // why the text is no store, when not Ok
    };
    // The file's contents as the store reads them: a JSON object of keys.
    static Parsed_Store Parse_Store_Text(std::string_view text);
    // The values as the store's file would hold them, but on one line with no spaces (a kept
    // value's line breaks, white space between its tokens, become spaces): a recording's store.
    static std::string Store_Line(const Map& values);

    // A key of the other kind, or of neither kind, reads as missing.
    int Get_Int(std::string_view key, int missing = 0) const;
    std::string Get_String(std::string_view key, std::string_view missing = "") const;
    void Set_Int(std::string_view key, int value);
    void Set_String(std::string_view key, std::string_view value);
    // Every value as stored, for a recording of the store a run began with.
    const Map& Values() const { return values_; }
    // Puts these values in memory in place of the loaded ones, without writing them: a
    // replayed run begins from the recorded store.
    void Replace_Values(Map values) { values_ = std::move(values); }
    // Whether the key is stored, whatever its kind.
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

    // The file read at start is copied aside, named <file>.<why>-<time>, before the next write
    // replaces it: for a store the game cannot use, which would otherwise be lost at the first
    // save. Until the copy is made nothing is written.
    void Keep_Copy_Before_Next_Write(std::string_view why);

    // For tests: the next write stops right after this step, as if the program died there.
    void Stop_Next_Write_After(Write_Step step) { stop_after_ = step; }
    // For tests: the calls that write the files, with faults of their choosing.
    void Use_Files(Store_Files& files) { files_ = &files; }

    // After a failed write, waits for the next change before trying again at a frame end.
    void End_Frame(World&) override {
        if (dirty_ && retry_) Save();
    }
    void Shutdown(World&) override { Save(); }

  private:
    void Load();
    void Warn_Kept_Keys(const std::filesystem::path& from) const;
    void Mark_Changed();
    bool Keep_Loaded_Copy(std::string& reason);

    std::filesystem::path data_dir_;
    Store_Files* files_;
    std::filesystem::path loaded_from_;  // the file the values came from, if any
    std::optional<std::string> copy_before_write_;
    Map values_;
    bool dirty_ = false;
    bool retry_ = true;
    bool writable_ = true;
    std::optional<Write_Step> stop_after_;
};

}  // namespace engine
