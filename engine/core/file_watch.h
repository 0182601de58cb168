#pragma once
// Notices files changing on disk by polling their stamps (modification time, size and the
// file's identity), so a file an editor replaces by renaming a new one over it is seen too,
// as is one that goes missing or comes back. Polling stats each file and allocates nothing.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

class File_Watch {
  public:
    // Watches these files from now on (their present state is the one to compare with).
    void Watch(std::vector<std::filesystem::path> files);
    // Adds a file not yet watched, as it stands now.
    void Add(const std::filesystem::path& file);
    // True when a file differs from its stamp; the stamps move on, and Changed() lists those.
    bool Poll();
    std::span<const std::size_t> Changed() const { return changed_; }
    const std::filesystem::path& File(std::size_t index) const { return entries_[index].Path; }
    std::size_t Size() const { return entries_.size(); }
    bool Watches(const std::filesystem::path& file) const;

  private:
    struct Stamp {
        bool Exists = false;
        std::uint64_t Device = 0, Inode = 0, Size = 0;
        std::int64_t Modified_Ns = 0, Changed_Ns = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        std::filesystem::path Path;
        Stamp Last;
    };
    static Stamp Take(const std::filesystem::path& file);
    std::vector<Entry> entries_;
    std::vector<std::size_t> changed_;  // room for every entry, kept
};

}  // namespace engine
