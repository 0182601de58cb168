/*
 * Gives tests a temporary folder and small helpers to fill, list and read it. Temp_Dir owns the
 * folder for its lifetime, while the free functions work on plain paths and World_In points a
 * world's data at one.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace test_support {

class Temp_Dir {
  public:
    Temp_Dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-test-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer and returns null on failure, which leaves path_
        // empty.
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~Temp_Dir() {
        std::error_code ec;
        // The error_code form does not throw on file system errors, which matters in a destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string Read_Bytes(const std::filesystem::path& p) {
    // Binary mode keeps line endings untouched. A missing file reads as empty.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Write_Bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::vector<std::string> Read_Lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Files in dir whose names begin with prefix.
inline std::vector<std::filesystem::path> Files_Starting_With(const std::filesystem::path& dir,
                                                              const std::string& prefix) {
    // rfind from position 0 can match only at the start of a name.
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

inline engine::World_Options World_In(const std::filesystem::path& data_dir) {
    engine::World_Options o;
    o.Data_Dir = data_dir;
    return o;
}

}  // namespace test_support
