/*
 * Writes RGBA pixels to a PNG so that the target name holds either what it held before or a whole
 * new image. Write_Png checks the image and the name, encodes into a temporary file in the same
 * folder through Write_To_Fd, syncs and closes it, and Publish renames it into place. Temp_File
 * owns the descriptor and removes the temporary file when it was not published. Can_Write_Png can
 * be asked on its own beforehand, but the name is looked at again when publishing.
 */
#include "engine/render/png_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Cannot(const fs::path& file, std::string_view reason) {
    return "\"" + file.string() + "\": cannot write PNG: " + std::string(reason);
}

enum class Target { Missing, Regular, Refused };

// What is at the name now, without following a link there.
Target Inspect(const fs::path& file, std::string& reason) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        // Only a name that does not exist counts as Missing; other lstat errors, such as a folder
        // that may not be searched, refuse the file.
        if (errno == ENOENT) return Target::Missing;
        reason = std::strerror(errno);
        return Target::Refused;
    }
    if (S_ISREG(st.st_mode)) return Target::Regular;
    if (S_ISLNK(st.st_mode))
        reason = "it is a symbolic link, which is not followed";
    else if (S_ISDIR(st.st_mode))
        reason = "it is a folder";
    else if (S_ISFIFO(st.st_mode))
        reason = "it is a FIFO, not a regular file";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        reason = "it is a device, not a regular file";
    else
        reason = "it is not a regular file";
    return Target::Refused;
}

fs::path Folder_Of(const fs::path& file) {
    // A bare name such as shot.png has an empty parent, which stat would reject, so the current
    // folder stands in.
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Only against collisions: O_EXCL already keeps anyone's file at the name safe.
std::string Random_Suffix() {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned char bytes[8];
#ifdef __EMSCRIPTEN__
    const bool random = ::getentropy(bytes, sizeof bytes) == 0;  // the browser's crypto
#else
    // GRND_NONBLOCK makes the call fail instead of waiting for the kernel's pool early after boot;
    // a short read counts as failure too.
    const bool random = ::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bytes);
#endif
    if (!random) {
        static unsigned counter = 0;
        // Clock, process id and a counter are mixed, so two calls in one clock tick still start
        // from different bytes.
        const auto t =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<unsigned long long>(::getpid()) << 32) ^ ++counter;
        std::memcpy(bytes, &t, sizeof bytes);
    }
    std::string s;
    // Eight bytes give eight characters; byte 200, for example, maps to digits[20], which is k.
    for (unsigned char b : bytes) s += digits[b % 36];
    return s;
}

// The file being written; removed unless published.
struct Temp_File {
    fs::path Path;
    int Fd = -1;
    bool Published = false;
    Temp_File() = default;
    Temp_File(const Temp_File&) = delete;
    Temp_File& operator=(const Temp_File&) = delete;
    ~Temp_File() {
        if (Fd >= 0) ::close(Fd);
        // Path is set only after the file has been created here, so a name that belongs to
        // something else is not removed.
        if (!Path.empty() && !Published) ::unlink(Path.c_str());
    }
};

bool Create_Temp(const fs::path& file, Temp_File& temp, std::string& reason) {
    // Short enough that the suffix never pushes a long name past the file system's limit.
    const std::string stem = file.filename().string().substr(0, 200);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A stem of 200 bytes gives 200 + 1 + 8 + 5 = 214, under the 255 that common file systems
        // allow.
        const fs::path name = Folder_Of(file) / (stem + "." + Random_Suffix() + ".part");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temp.Path = name;
            temp.Fd = fd;
            return true;
        }
        // With O_EXCL a taken name gives EEXIST, the one error that another suffix can cure.
        if (errno != EEXIST) {
            reason = "cannot create \"" + name.string() + "\": " + std::strerror(errno);
            return false;
        }
    }
    reason = "cannot find a free temporary name beside it";
    return false;
}

// Carries the descriptor into the encoder's callback and the first write error back out, as the
// callback has no return value.
struct Fd_Sink {
    int Fd;
    int Error = 0;
};

void Write_To_Fd(void* context, void* data, int size) {
    auto& sink = *static_cast<Fd_Sink*>(context);
    const char* p = static_cast<const char*>(data);
    size_t left = size > 0 ? static_cast<size_t>(size) : 0;
    // write may take fewer bytes than asked, so p and left move on by what it took: 4096 asked and
    // 1000 taken leaves 3096. An interrupted call is repeated; another error ends the loop and
    // makes later callbacks write nothing.
    while (left > 0 && sink.Error == 0) {
        const ssize_t n = ::write(sink.Fd, p, left);
        if (n < 0) {
            if (errno != EINTR) sink.Error = errno;
            continue;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Renames temp to file unless something other than a regular file has appeared there.
// Between the look and a rename over a regular file, only someone who may already rename
// entries in that folder can swap the name.
bool Publish(const fs::path& file, Temp_File& temp, std::string& error) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string reason;
        switch (Inspect(file, reason)) {
            case Target::Refused:
                error = Cannot(file, reason);
                return false;
            case Target::Missing:
#ifdef RENAME_NOREPLACE
                // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of replacing a file
                // that appeared after Inspect looked.
                if (::renameat2(AT_FDCWD, temp.Path.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) {
                    temp.Published = true;
                    return true;
                }
                if (errno == EEXIST) continue;  // something appeared meanwhile: look again
                if (errno != EINVAL && errno != ENOSYS) {
                    error = Cannot(file, std::strerror(errno));
                    return false;
                }
#endif
                [[fallthrough]];  // a file system without no-replace renames
            case Target::Regular:
                if (::rename(temp.Path.c_str(), file.c_str()) != 0) {
                    error = Cannot(file, std::strerror(errno));
                    return false;
                }
                temp.Published = true;
                return true;
        }
    }
    error = Cannot(file, "the name kept changing while it was written");
    return false;
}

}  // namespace

bool Can_Write_Png(const std::filesystem::path& file, std::string& error) {
    if (file.empty()) {
        error = "cannot write PNG: no file name";
        return false;
    }
    std::string reason;
    if (Inspect(file, reason) == Target::Refused) {
        error = Cannot(file, reason);
        return false;
    }
    const fs::path folder = Folder_Of(file);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = Cannot(file, "the folder \"" + folder.string() + "\" " +
                                 (errno == ENOENT ? std::string("does not exist") : std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = Cannot(file, "\"" + folder.string() + "\" is not a folder");
        return false;
    }
    // Creating and renaming entries needs write and search permission on the folder, not on a file
    // already at the name.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error =
            Cannot(file, "the folder \"" + folder.string() + "\" is not writable: " + std::strerror(errno));
        return false;
    }
    return true;
}

bool Write_Png(const std::filesystem::path& file, const Image_Data& image, std::string& error) {
    // Width is held to INT_MAX / 4, which is 536870911, because the row stride width * 4 is passed
    // to the encoder as an int.
    if (image.Width <= 0 || image.Height <= 0 || image.Width > INT_MAX / 4 ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4) {
        error = Cannot(file, "no image to write");
        return false;
    }
    if (!Can_Write_Png(file, error)) return false;

    Temp_File temp;
    std::string reason;
    if (!Create_Temp(file, temp, reason)) {
        error = Cannot(file, reason);
        return false;
    }
    Fd_Sink sink{temp.Fd};
    if (!stbi_write_png_to_func(Write_To_Fd, &sink, image.Width, image.Height, 4, image.Rgba.data(),
                                image.Width * 4)) {
        error = Cannot(file, "cannot encode the image");
        return false;
    }
    // The encoder cannot see write errors, so its success says nothing about the disk; the sink is
    // checked apart.
    if (sink.Error != 0) {
        error = Cannot(file, std::strerror(sink.Error));
        return false;
    }
    // On disk before the rename, so a crash never leaves an empty file under the name.
    if (::fsync(temp.Fd) != 0) {
        error = Cannot(file, std::strerror(errno));
        return false;
    }
    // Taken out of temp before closing, so that the destructor cannot close the same number again.
    // close is checked because it can report a delayed write error.
    const int fd = std::exchange(temp.Fd, -1);
    if (::close(fd) != 0) {
        error = Cannot(file, std::strerror(errno));
        return false;
    }
    return Publish(file, temp, error);
}

}  // namespace engine
