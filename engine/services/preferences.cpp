#include "engine/services/preferences.h"

#include "engine/core/world.h"

namespace engine {

Preferences::Preferences(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) { Load(); }
Preferences::~Preferences() = default;

Preferences& Preferences::Of(World& world) {
    if (Preferences* p = world.Get_System<Preferences>()) return *p;
    return world.Add_System<Preferences>();
}

int Preferences::Get_Int(std::string_view key, int missing) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return missing;
    return std::get<int>(it->second);
}
std::string Preferences::Get_String(std::string_view key, std::string_view missing) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(missing);
    return std::get<std::string>(it->second);
}
void Preferences::Set_Int(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}
void Preferences::Set_String(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}
bool Preferences::Has_Key(std::string_view key) const { return values_.find(key) != values_.end(); }
void Preferences::Delete_Key(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}
void Preferences::Delete_All() {
    values_.clear();
    dirty_ = true;
}

// Persistence to <data-dir>/prefs.json comes with the save work; memory only until then.
void Preferences::Save() { dirty_ = false; }
void Preferences::Load() {}

}  // namespace engine
