#pragma once
// The persistent key-value store: integer and string keys kept in memory and written to
// <data-dir>/prefs.json at the end of any frame in which a key changed, and at exit.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/system.h"

namespace engine {

class Preferences : public System {
public:
    // With an empty data directory the store lives in memory only.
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

    // Writes now when something changed since the last write.
    void Save();
    bool Dirty() const { return dirty_; }
    const std::filesystem::path& Data_Dir() const { return data_dir_; }

    void End_Frame(World&) override { Save(); }
    void Shutdown(World&) override { Save(); }

private:
    void Load();

    std::filesystem::path data_dir_;
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine
