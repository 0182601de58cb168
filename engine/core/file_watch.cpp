#include "engine/core/file_watch.h"

#include <sys/stat.h>

#include <algorithm>

namespace engine {

File_Watch::Stamp File_Watch::Take(const std::filesystem::path& file) {
    struct ::stat st {};
    Stamp s;
    if (::stat(file.c_str(), &st) != 0) return s;
    s.Exists = true;
    s.Device = static_cast<std::uint64_t>(st.st_dev);
    s.Inode = static_cast<std::uint64_t>(st.st_ino);
    s.Size = static_cast<std::uint64_t>(st.st_size);
    s.Modified_Ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The change time too: a copy that keeps the old modification time (cp -p) still moves it.
    s.Changed_Ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

void File_Watch::Watch(std::vector<std::filesystem::path> files) {
    entries_.clear();
    changed_.clear();
    for (auto& f : files) Add(f);
}

void File_Watch::Add(const std::filesystem::path& file) {
    if (Watches(file)) return;
    entries_.push_back({file, Take(file)});
    changed_.reserve(entries_.size());
}

bool File_Watch::Watches(const std::filesystem::path& file) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Path == file; });
}

bool File_Watch::Poll() {
    changed_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Stamp now = Take(entries_[i].Path);
        if (now == entries_[i].Last) continue;
        entries_[i].Last = now;
        changed_.push_back(i);
    }
    return !changed_.empty();
}

}  // namespace engine
