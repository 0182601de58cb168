#include "engine/services/preferences.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/store_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Map = Preferences::Map;

std::string Quoted(const fs::path& p) {
    return "\"" + p.string() + "\"";
}
// Call it straight after the failure: a later Close or Unlink may overwrite errno, so the callers
// build their reason before they clean up.
std::string Errno_Text() {
    return std::strerror(errno);
}
fs::path With_Suffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.string() + std::string(suffix));
}

enum class Read_Outcome { Missing, Loaded, Bad };
struct Read_Result {
    Read_Outcome Outcome = Read_Outcome::Missing;
    Map Values;
    std::string Reason;
};

Read_Result Bad(std::string reason) {
    return {Read_Outcome::Bad, {}, std::move(reason)};
}

Read_Result Read_Store_File(const fs::path& path) {
    std::error_code ec;
    // Follows links, so a link to nothing counts as missing. The type is tested before ec because
    // a missing file may set ec too.
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return {};
    if (ec) return Bad(ec.message());
    if (st.type() != fs::file_type::regular) return Bad("not a regular file");

    std::ifstream in(path, std::ios::binary);
    if (!in) return Bad("cannot be opened: " + Errno_Text());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Bad("cannot be read: " + Errno_Text());

    Preferences::Parsed_Store parsed = Preferences::Parse_Store_Text(text);
    if (!parsed.Ok) return Bad(std::move(parsed.Reason));
    return {Read_Outcome::Loaded, std::move(parsed.Values), {}};
}

// --- the members of a stored object as text, so a value the store cannot read is kept as it stands

bool Is_Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
std::size_t Skip_Space(std::string_view t, std::size_t i) {
    while (i < t.size() && Is_Space(t[i])) ++i;
    return i;
}
// From an opening quote to just past its closing one.
std::size_t Skip_String(std::string_view t, std::size_t i) {
    // A backslash takes the next character with it, so an escaped quote does not end the string:
    // in "a\"b" the quote at 3 is passed over, the one at 5 ends it and the result is 6.
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return t.size();
}
// Returns the index just past the value, or the index it was given if there is none. Brackets of
// both kinds share one depth, which is enough as the parser has already matched them, and strings
// are jumped whole: in [1,"]"] the bracket at 4 is inside a string, so the value ends with the one
// at 6 and 7 is returned.
std::size_t Skip_Value(std::string_view t, std::size_t i) {
    if (i >= t.size()) return i;
    if (t[i] == '"') return Skip_String(t, i);
    if (t[i] == '[' || t[i] == '{') {
        int depth = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c == '"') {
                i = Skip_String(t, i);
                continue;
            }
            ++i;
            if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && --depth == 0)
                return i;
        }
        return i;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && !Is_Space(t[i])) ++i;
    return i;
}

// Both are views into the text given to Split_Object and are valid only as long as it is.
struct Member_Text {
    std::string_view Key;  // with its quotes
    std::string_view Value;
};

// Only for text the parser took as one object: it does not check the JSON again.
std::optional<std::vector<Member_Text>> Split_Object(std::string_view t) {
    if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);  // the parser skips a byte order mark
    std::size_t i = Skip_Space(t, 0);
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    std::vector<Member_Text> members;
    i = Skip_Space(t, i + 1);
    if (i < t.size() && t[i] == '}') return members;
    while (i < t.size() && t[i] == '"') {
        const std::size_t key_end = Skip_String(t, i);
        const std::string_view key = t.substr(i, key_end - i);
        i = Skip_Space(t, key_end);
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        i = Skip_Space(t, i + 1);
        const std::size_t value_end = Skip_Value(t, i);
        if (value_end == i) return std::nullopt;
        members.push_back({key, t.substr(i, value_end - i)});
        i = Skip_Space(t, value_end);
        if (i < t.size() && t[i] == '}') return members;
        if (i >= t.size() || t[i] != ',') return std::nullopt;
        i = Skip_Space(t, i + 1);
    }
    return std::nullopt;
}

// Turns whole numbers that fit an int into int and strings into std::string; a fraction, a
// boolean, null, an array, an object or a larger number stays as its source text. So 2147483647 is
// an int, while 2147483648 and 1.0 are kept as text.
Preferences::Value Stored_Value(const nlohmann::json& value, std::string_view text) {
    if (value.is_string()) return value.get<std::string>();
    // Asked first because is_number_integer is true for unsigned numbers too: read as int64,
    // 18446744073709551615 would become -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX))
            return static_cast<int>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    return Preferences::Kept_Json{std::string(text)};
}

// The layout of a two-space pretty print, which earlier builds wrote; a kept value goes in as
// it was read. Text that is not UTF-8 cannot be JSON: it is written with replacement
// characters instead of losing the whole save.
std::string Store_Text(const Map& values, bool one_line = false) {
    if (values.empty()) return one_line ? "{}" : "{}\n";
    // Goes through the JSON library for quotes and escapes, so a line break inside a string is
    // written as an escape and not as a raw one.
    const auto json_text = [](const auto& v) {
        return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string text = "{";
    for (const auto& [key, value] : values) {
        text += one_line ? (text.size() == 1 ? "" : ",") : (text.size() == 1 ? "\n  " : ",\n  ");
        text += json_text(key);
        text += one_line ? ":" : ": ";
        if (const int* i = std::get_if<int>(&value)) {
            text += std::to_string(*i);
        } else if (const std::string* str = std::get_if<std::string>(&value)) {
            text += json_text(*str);
        } else {
            // Only the kept text can hold raw line breaks. JSON allows them between tokens but not
            // inside strings, so a space in their place leaves the value unchanged.
            const std::size_t at = text.size();
            text += std::get<Preferences::Kept_Json>(value).Text;
            if (one_line)
                for (std::size_t k = at; k < text.size(); ++k)
                    if (text[k] == '\n' || text[k] == '\r') text[k] = ' ';
        }
    }
    text += one_line ? "}" : "\n}\n";
    return text;
}

// One line naming the keys that read as missing, or empty.
std::string Kept_Keys(const Map& values) {
    std::string keys;
    for (const auto& [key, value] : values)
        if (std::holds_alternative<Preferences::Kept_Json>(value))
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
    return keys;
}

// Has no colon or space, so it can go into a file name. It is exact to a second only, which is why
// First_Free_Name may have to add a number.
std::string Utc_Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A free name that starts with base: base itself, else base-1, base-2, ...; try(name) makes the
// file there and fails with EEXIST when the name is taken, so an earlier kept file survives.
template <class Try>
fs::path First_Free_Name(const std::string& base, std::string& reason, Try&& attempt) {
    // Tries base, base-1 and so on to base-999. The attempt must leave errno set when it fails; an
    // error other than EEXIST does not mean a taken name, so it ends the search.
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (attempt(target)) return target;
        if (errno != EEXIST) {
            reason = Errno_Text();
            return {};
        }
    }
    reason = "too many kept files with this time stamp";
    return {};
}

// The kept file's new name, or empty with the reason.
fs::path Set_Aside(Store_Files& files, const fs::path& path, std::string& reason) {
    const std::string base = path.string() + std::string(Preferences::Corrupt_Infix) + Utc_Stamp();
    return First_Free_Name(base, reason, [&](const fs::path& target) {
        return files.Rename_No_Replace(path.c_str(), target.c_str()) == 0;
    });
}

// A write may take only part of the text, so the loop goes on with the rest: if 4 of 10 bytes are
// taken, 6 are left for the next round. On false, errno says why.
bool Write_All(Store_Files& files, int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = files.Write(fd, text);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A regular file that takes nothing is full; asking again would never end.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Temporary files get a fresh name each time, made with the create-new call, so whatever sits
// at an earlier name (a pipe, a link, a folder, a killed run's leftover) is never opened.
constexpr std::string_view Temp_Tag_Digits = "0123456789abcdef";
constexpr size_t Temp_Tag_Length = 16;

fs::path Temp_Name(const fs::path& base) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = base.string() + "-";
    std::uint64_t bits = random();
    for (size_t i = 0; i < Temp_Tag_Length; ++i, bits >>= 4) name += Temp_Tag_Digits[bits & 15];
    return name;
}

bool Is_Temp_Name(std::string_view name) {
    const size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != Temp_Tag_Length) return false;
    if (name.substr(dash + 1).find_first_not_of(Temp_Tag_Digits) != std::string_view::npos) return false;
    return name.substr(0, dash).ends_with(Preferences::Temp_Suffix);
}

// attempt(name) makes something at a fresh name beside base; a taken name is passed over.
// Returns the name, or empty with errno set.
template <class Try>
fs::path At_Fresh_Name(const fs::path& base, Try&& attempt) {
    for (int n = 0; n < 100; ++n) {
        fs::path name = Temp_Name(base);
        if (attempt(name)) return name;
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// Writes and syncs a whole file at a fresh name beside base; returns the name, or empty with
// the reason and nothing left behind.
fs::path Write_Synced(Store_Files& files, const fs::path& base, std::string_view text, std::string& reason) {
    int fd = -1;
    const fs::path path = At_Fresh_Name(base, [&](const fs::path& name) {
        fd = files.Create_New(name.c_str());
        return fd >= 0;
    });
    if (path.empty()) {
        reason = "cannot create a file beside " + Quoted(base) + ": " + Errno_Text();
        return {};
    }
    bool ok = true;
    if (!Write_All(files, fd, text)) {
        ok = false;
        reason = "cannot write " + Quoted(path) + ": " + Errno_Text();
    } else if (files.Sync(fd) != 0) {
        ok = false;
        reason = "cannot sync " + Quoted(path) + ": " + Errno_Text();
    }
    if (files.Close(fd) != 0 && ok) {
        ok = false;
        reason = "cannot close " + Quoted(path) + ": " + Errno_Text();
    }
    if (ok) return path;
    files.Unlink(path.c_str());
    return {};
}

std::optional<std::string> Read_Whole_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream copy;
    copy << in.rdbuf();
    // Tests in, not copy: an empty file inserts no characters, which sets the fail bit on copy,
    // yet it is a valid empty result. A file that did not open has already failed in.
    if (!in) return std::nullopt;
    return copy.str();
}

// A copy of file at a fresh name beside base: a hard link costs nothing; a written copy serves
// where links are refused. Returns the name, or empty with the reason.
fs::path Stage_Copy(Store_Files& files, const fs::path& file, const fs::path& base, std::string& reason) {
    const fs::path linked = At_Fresh_Name(
        base, [&](const fs::path& name) { return files.Link(file.c_str(), name.c_str()) == 0; });
    if (!linked.empty()) return linked;
    const std::optional<std::string> bytes = Read_Whole_File(file);
    if (!bytes) {
        reason = "cannot read " + Quoted(file) + " to copy it";
        return {};
    }
    return Write_Synced(files, base, *bytes, reason);
}

// prefs.json.bak becomes the current prefs.json, replaced in one rename so a good backup
// is always there.
bool Keep_Backup(Store_Files& files, const fs::path& file, const fs::path& backup, std::string& reason) {
    std::error_code ec;
    if (fs::status(file, ec).type() != fs::file_type::regular) return true;  // nothing to keep yet
    const fs::path staging = Stage_Copy(files, file, With_Suffix(backup, Preferences::Temp_Suffix), reason);
    if (staging.empty()) return false;
    if (files.Rename(staging.c_str(), backup.c_str()) != 0) {
        reason = "cannot rename " + Quoted(staging) + ": " + Errno_Text();
        files.Unlink(staging.c_str());
        return false;
    }
    return true;
}

// A copy of file under a new name that says why it was kept; the name is returned, or empty
// with the reason.
fs::path Keep_Copy(Store_Files& files, const fs::path& file, std::string_view why, std::string& reason) {
    const fs::path staging =
        Stage_Copy(files, file, With_Suffix(file, ".copy" + std::string(Preferences::Temp_Suffix)), reason);
    if (staging.empty()) return {};
    const std::string base = file.string() + "." + std::string(why) + "-" + Utc_Stamp();
    const fs::path kept = First_Free_Name(base, reason, [&](const fs::path& target) {
        return files.Rename_No_Replace(staging.c_str(), target.c_str()) == 0;
    });
    if (kept.empty()) files.Unlink(staging.c_str());
    return kept;
}

// A run killed in the middle of a save leaves its temporary file; only the store's own names
// are removed, and only plain files.
void Remove_Leftover_Temps(Store_Files& files, const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(Preferences::File_Name) || !Is_Temp_Name(name)) continue;
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() == fs::file_type::regular) files.Unlink(it->path().c_str());
    }
}

}  // namespace

std::string Preferences::Store_Line(const Map& values) {
    return Store_Text(values, true);
}

// Works in two passes: the library checks the whole text, then Split_Object finds each member's
// own characters. Taking values from the parsed document would lose the spelling of those the
// store only carries, such as 1.50, which would come back as 1.5.
Preferences::Parsed_Store Preferences::Parse_Store_Text(std::string_view text) {
    const auto not_read = [](std::string reason) { return Parsed_Store{false, {}, std::move(reason)}; };
    // Counted as unreadable, not as an empty store, so Load turns to the backup.
    if (text.empty()) return not_read("empty file");
    nlohmann::json doc;
    if (const Json_Parse_Result parsed = Parse_Json_Text(text, doc); !parsed.Ok) {
        // A number past a double comes without a place; the library's own message names it.
        if (parsed.Byte == 0) return not_read(parsed.Error);
        return not_read(parsed.Error + " at " + Line_Column(text, parsed.Byte));
    }
    if (!doc.is_object()) return not_read(std::string("holds a JSON ") + doc.type_name() + ", not an object");

    const auto members = Split_Object(text);
    if (!members) return not_read("its members cannot be told apart");
    Parsed_Store store{true, {}, {}};
    for (const Member_Text& m : *members) {
        // Pieces of a document the parser took, so each parses on its own; a key given twice
        // ends with its last value, as in the parsed document.
        nlohmann::json key, value;
        if (!Parse_Json_Text(m.Key, key).Ok || !key.is_string() || !Parse_Json_Text(m.Value, value).Ok)
            return not_read("its members cannot be told apart");
        store.Values.insert_or_assign(key.get<std::string>(), Stored_Value(value, m.Value));
    }
    return store;
}

Preferences::Preferences(std::filesystem::path data_dir, Store_Files& files)
    : data_dir_(std::move(data_dir)), files_(&files) {
    Load();
}
Preferences::~Preferences() = default;

Preferences& Preferences::Of(World& world) {
    if (Preferences* p = world.Get_System<Preferences>()) return *p;
    return world.Stand_In_System<Preferences>("Preferences");
}

std::filesystem::path Preferences::File_Path() const {
    return data_dir_.empty() ? std::filesystem::path() : data_dir_ / File_Name;
}

// A key of another type reads as missing, with no conversion: a stored "5" gives the fallback
// here.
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

// A failed Save clears retry_; a new change sets it again, as the failure message says.
void Preferences::Mark_Changed() {
    dirty_ = true;
    retry_ = true;
}

// Setting a key to the value it has is no change and writes nothing.
void Preferences::Set_Int(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (const int* old = std::get_if<int>(&it->second); old && *old == value) {
        return;
    } else {
        it->second = value;
    }
    Mark_Changed();
}
void Preferences::Set_String(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (std::string* old = std::get_if<std::string>(&it->second)) {
        if (*old == value) return;
        old->assign(value);
    } else {
        it->second = std::string(value);
    }
    Mark_Changed();
}
// True also for a kept value, although both getters report that key as missing.
bool Preferences::Has_Key(std::string_view key) const {
    return values_.find(key) != values_.end();
}
void Preferences::Delete_Key(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        Mark_Changed();
    }
}
void Preferences::Delete_All() {
    if (values_.empty()) return;
    values_.clear();
    Mark_Changed();
}

bool Preferences::Save() {
    if (!dirty_) return true;
    if (data_dir_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!writable_) return false;

    const std::optional<Write_Step> stop = std::exchange(stop_after_, std::nullopt);
    const std::string text = Store_Text(values_);

    const fs::path file = File_Path();
    const fs::path backup = With_Suffix(file, Backup_Suffix);
    std::string reason;
    std::error_code ec;
    fs::create_directories(data_dir_, ec);

    const auto fail = [&](const std::string& why) {
        Log::Error("Preferences: could not save " + Quoted(file) + " (" + why +
                   "); the values stay in memory and are saved again at the next change or at exit");
        retry_ = false;
        return false;
    };

    if (copy_before_write_ && !Keep_Loaded_Copy(reason)) return fail(reason);
    const fs::path temp = Write_Synced(*files_, With_Suffix(file, Temp_Suffix), text, reason);
    if (temp.empty()) return fail(reason);
    if (stop == Write_Step::Temp_Written) return false;
    if (!Keep_Backup(*files_, file, backup, reason))
        Log::Warning("Preferences: could not keep the backup " + Quoted(backup) + " (" + reason + ")");
    if (stop == Write_Step::Backup_Kept) return false;
    if (files_->Rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = "cannot rename " + Quoted(temp) + ": " + Errno_Text();
        files_->Unlink(temp.c_str());
        return fail(why);
    }
    if (stop == Write_Step::Renamed) return false;
    if (files_->Sync_Directory(data_dir_.c_str()) != 0) {
        // A file system that cannot sync a folder at all would fail every time.
        if (errno == EINVAL) {
            Log::Warning("Preferences: could not sync the folder " + Quoted(data_dir_) + ": " + Errno_Text());
        } else {
            // The new file is in place, but a power cut could still undo the rename.
            return fail("the new file is in place but the folder " + Quoted(data_dir_) +
                        " cannot be synced: " + Errno_Text());
        }
    }
    dirty_ = false;
    retry_ = true;
    return true;
}

// Copies the file the values came from, which is the backup if the main file was unusable. On
// failure the request stays, so Save stops before writing and the next one tries again.
bool Preferences::Keep_Loaded_Copy(std::string& reason) {
    std::error_code ec;
    if (loaded_from_.empty() || fs::status(loaded_from_, ec).type() != fs::file_type::regular) {
        copy_before_write_.reset();  // nothing on disk to lose
        return true;
    }
    const fs::path kept = Keep_Copy(*files_, loaded_from_, *copy_before_write_, reason);
    if (kept.empty()) {
        reason = "cannot keep a copy of " + Quoted(loaded_from_) + " before writing over it: " + reason;
        return false;
    }
    Log::Warning("Preferences: kept " + Quoted(loaded_from_) + " as " + Quoted(kept) +
                 " before writing over it");
    copy_before_write_.reset();
    return true;
}

// Only records the wish; the next Save that gets as far as writing makes the copy first.
void Preferences::Keep_Copy_Before_Next_Write(std::string_view why) {
    if (!data_dir_.empty()) copy_before_write_ = std::string(why);
}

void Preferences::Warn_Kept_Keys(const std::filesystem::path& from) const {
    if (const std::string keys = Kept_Keys(values_); !keys.empty())
        Log::Warning("Preferences: " + Quoted(from) + ": neither an integer nor a string at " + keys +
                     "; those keys read as missing and are kept as they stand");
}

void Preferences::Load() {
    if (data_dir_.empty()) return;
    std::error_code ec;
    fs::create_directories(data_dir_, ec);
    if (ec) Log::Error("Preferences: cannot make the data folder " + Quoted(data_dir_) + ": " + ec.message());
    Remove_Leftover_Temps(*files_, data_dir_);

    const fs::path file = File_Path();
    const fs::path backup = With_Suffix(file, Backup_Suffix);
    Read_Result main = Read_Store_File(file);
    if (main.Outcome == Read_Outcome::Loaded) {
        values_ = std::move(main.Values);
        loaded_from_ = file;
        Warn_Kept_Keys(file);
        return;
    }

    // The bad file is set aside first, so the next write can never replace it.
    fs::path main_kept;
    std::string main_aside_error;
    if (main.Outcome == Read_Outcome::Bad) main_kept = Set_Aside(*files_, file, main_aside_error);

    Read_Result back = Read_Store_File(backup);
    fs::path back_kept;
    std::string back_aside_error;
    if (back.Outcome == Read_Outcome::Bad) back_kept = Set_Aside(*files_, backup, back_aside_error);
    const bool from_backup = back.Outcome == Read_Outcome::Loaded;
    if (from_backup) {
        values_ = std::move(back.Values);
        loaded_from_ = backup;
    }
    const std::string going_on =
        from_backup ? "going on with the backup " + Quoted(backup) : "going on with an empty store";

    if (main.Outcome == Read_Outcome::Bad) {
        if (!main_kept.empty()) {
            Log::Error("Preferences: " + Quoted(file) + " could not be read (" + main.Reason +
                       "); kept it as " + Quoted(main_kept) + "; " + going_on);
        } else {
            writable_ = false;
            Log::Error("Preferences: " + Quoted(file) + " could not be read (" + main.Reason +
                       ") nor moved aside (" + main_aside_error + "); " + going_on +
                       " and saving nothing this run so the file stays as it is");
        }
    } else if (from_backup) {
        Log::Info("Preferences: " + Quoted(file) + " is missing; " + going_on);
    }
    if (back.Outcome == Read_Outcome::Bad) {
        if (!back_kept.empty()) {
            Log::Error("Preferences: the backup " + Quoted(backup) + " could not be read (" + back.Reason +
                       "); kept it as " + Quoted(back_kept));
        } else {
            writable_ = false;
            Log::Error("Preferences: the backup " + Quoted(backup) + " could not be read (" + back.Reason +
                       ") nor moved aside (" + back_aside_error +
                       "); saving nothing this run so it stays as it is");
        }
    }
    if (from_backup) Warn_Kept_Keys(backup);
}

}  // namespace engine
