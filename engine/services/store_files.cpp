#include "engine/services/store_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {
namespace {

class Posix_Store_Files final : public Store_Files {
  public:
    int Create_New(const char* path) override {
        return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    ssize_t Write(int fd, std::span<const char> bytes) override {
        return ::write(fd, bytes.data(), bytes.size());
    }
    int Sync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
    int Rename_No_Replace(const char* from, const char* to) override {
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
        // A file system without the no-replace flag: check first (nothing else writes here).
        if (::access(to, F_OK) == 0) {
            errno = EEXIST;
            return -1;
        }
        if (errno != ENOENT) return -1;
        return ::rename(from, to);
    }
    int Link(const char* from, const char* to) override {
        return ::link(from, to);
    }
    int Unlink(const char* path) override {
        return ::unlink(path);
    }
    int Sync_Directory(const char* path) override {
#ifdef __EMSCRIPTEN__
        // In the browser the files live in memory until the page copies them to IndexedDB; the
        // renamed file is what the copy carries, so the write is durable once it ends.
        (void)path;
        EM_ASM({
            if (Module.flushStore) Module.flushStore();
        });
        return 0;
#endif
        const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        const int result = ::fsync(fd);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return result;
    }
};

}  // namespace

Store_Files& Store_Files::Posix() {
    static Posix_Store_Files files;
    return files;
}

}  // namespace engine
