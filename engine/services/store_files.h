#pragma once
// The file-system calls the preferences store makes to write its files, behind one small
// interface so tests can make any of them fail (a full disk, a failed sync, a refused
// rename) and check that nothing the player had is lost. Each call has the POSIX meaning:
// -1 and errno on failure.
#include <sys/types.h>

#include <span>

namespace engine {

class Store_Files {
  public:
    virtual ~Store_Files() = default;

    // Makes a new file for writing, readable by its owner only. Fails with EEXIST when anything
    // is at the name (a link is not followed, a pipe or folder not opened).
    virtual int Create_New(const char* path) = 0;
    virtual ssize_t Write(int fd, std::span<const char> bytes) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    // Fails with EEXIST instead of replacing a file at the new name.
    virtual int Rename_No_Replace(const char* from, const char* to) = 0;
    virtual int Link(const char* from, const char* to) = 0;
    virtual int Unlink(const char* path) = 0;
    // Makes the renames inside a folder durable (in the browser: starts the page's copy of the
    // files to IndexedDB).
    virtual int Sync_Directory(const char* path) = 0;

    // The real calls; the store's default.
    static Store_Files& Posix();
};

}  // namespace engine
