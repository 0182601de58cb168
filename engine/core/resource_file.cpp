/*
 * Turns a path into the whole content of a regular file, or into an error text that starts with
 * the quoted path. The file is opened first and then examined through its descriptor, so the kind
 * and size tested belong to the very file that is read. The size from fstat is only a first guess:
 * the read loop holds the bytes that really arrive to the same limit.
 */
#include "engine/core/resource_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* Kind_Of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Closes the descriptor on every way out.
struct Fd {
    int Value = -1;
    ~Fd() {
        if (Value >= 0) ::close(Value);
    }
};

}  // namespace

// Works on the text alone and compares whole parts, so "a/../b" is refused although it would end
// up inside, while "a..b" passes.
bool Resource_Path_Escapes(std::string_view path) {
    const std::filesystem::path rel(path);
    return rel.is_absolute() ||
           std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
}

std::optional<std::string> Read_Resource_File(const std::filesystem::path& file, std::size_t max_bytes,
                                              std::string& error) {
    const std::string shown = "\"" + file.generic_string() + "\"";
    // Non-blocking so that opening a FIFO returns at once; it is refused just below.
    Fd fd{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (fd.Value < 0) {
        error = shown + ": cannot open (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Value, &st) != 0) {
        error = shown + ": cannot read its status (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = shown + ": is " + Kind_Of(st.st_mode) + ", not a regular file";
        return std::nullopt;
    }
    const auto too_large = [&] {
        error = shown + ": larger than the limit of " + std::to_string(max_bytes) + " bytes for this kind";
        return std::nullopt;
    };
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large();
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    // With max_bytes 10 and a file of 10 bytes, the full buffer grows to 11. The next read then
    // returns 0 and ends the loop, or delivers an eleventh byte and the file is refused.
    for (;;) {
        // The file may have grown since fstat; read one byte past the limit to see it.
        if (have == bytes.size()) {
            if (bytes.size() > max_bytes) return too_large();
            bytes.resize(std::min(max_bytes + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd.Value, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = shown + ": cannot read (" + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > max_bytes) return too_large();
    // Cuts off the zero bytes left from sizing the buffer, also when the file shrank after fstat.
    bytes.resize(have);
    return bytes;
}

}  // namespace engine
