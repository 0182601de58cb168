#pragma once
// What the fuzz targets share: a scratch folder made once per process (in memory when the
// machine has /dev/shm, so the store's fsyncs cost nothing), whole-file writes, a quiet log
// and a stop that libFuzzer records as a crash when a reader breaks its own promise.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

class Temp_Folder {
  public:
    explicit Temp_Folder(std::string_view name) {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::string pattern = (base / ("runner-fuzz-" + std::string(name) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~Temp_Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Empties the folder so that every run starts from the same state.
    void Clear() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

  private:
    std::filesystem::path path_;
};

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void Write_File(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::abort();
    }
}

inline std::string Read_File(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The targets run millions of inputs; the readers' error lines would drown libFuzzer's own.
// RUNNER_FUZZ_LOG=1 keeps them, to see what the game made of one saved input.
inline void Quiet_Log() {
    static const bool once = [] {
        const char* keep = std::getenv("RUNNER_FUZZ_LOG");
        if (!keep || !*keep) engine::Log::Set_Console(false);
        return true;
    }();
    (void)once;
}

// A reader broke a promise its header makes: libFuzzer keeps the input as a crash.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
