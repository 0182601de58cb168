#pragma once
// The store's file calls with faults a test chooses: one call of a kind fails with an error,
// or the disk fills up after so many bytes. Everything else reaches the real file system.
#include <cerrno>
#include <cstddef>
#include <map>

#include "engine/services/store_files.h"

namespace test_support {

class Faulty_Files final : public engine::Store_Files {
  public:
    enum class Call { Open, Write, Sync, Close, Rename, Rename_No_Replace, Link, Unlink, Sync_Directory };

    // The nth call of that kind from now on (1 for the next one) fails with error, once.
    void Fail(Call call, int nth, int error) {
        counts_[call] = 0;
        faults_[call] = {nth, error};
    }
    // Writes take at most this many bytes in all from now on, then fail with ENOSPC; a write
    // that crosses the limit is a short one.
    void Fill_Disk_After(std::size_t bytes) { room_ = bytes; }
    // Every write takes at most this many bytes: short writes that are no error.
    void Limit_Each_Write(std::size_t bytes) { per_write_ = bytes; }
    // A write takes nothing and reports no error.
    void Write_Nothing() { write_nothing_ = true; }
    void Clear() { *this = Faulty_Files(); }

    int Create_New(const char* path) override {
        if (Trip(Call::Open)) return -1;
        return Real().Create_New(path);
    }
    ssize_t Write(int fd, std::span<const char> bytes) override {
        if (Trip(Call::Write)) return -1;
        if (write_nothing_) return 0;
        if (room_ == 0) {
            errno = ENOSPC;
            return -1;
        }
        std::size_t n = bytes.size();
        if (n > room_) n = room_;
        if (n > per_write_) n = per_write_;
        const ssize_t written = Real().Write(fd, bytes.first(n));
        if (written > 0 && room_ != Unlimited) room_ -= static_cast<std::size_t>(written);
        return written;
    }
    int Sync(int fd) override { return Trip(Call::Sync) ? -1 : Real().Sync(fd); }
    int Close(int fd) override {
        // The descriptor is closed even when the call reports a failure, as on Linux.
        const int result = Real().Close(fd);
        return Trip(Call::Close) ? -1 : result;
    }
    int Rename(const char* from, const char* to) override {
        return Trip(Call::Rename) ? -1 : Real().Rename(from, to);
    }
    int Rename_No_Replace(const char* from, const char* to) override {
        return Trip(Call::Rename_No_Replace) ? -1 : Real().Rename_No_Replace(from, to);
    }
    int Link(const char* from, const char* to) override {
        return Trip(Call::Link) ? -1 : Real().Link(from, to);
    }
    int Unlink(const char* path) override { return Trip(Call::Unlink) ? -1 : Real().Unlink(path); }
    int Sync_Directory(const char* path) override {
        return Trip(Call::Sync_Directory) ? -1 : Real().Sync_Directory(path);
    }

  private:
    static constexpr std::size_t Unlimited = static_cast<std::size_t>(-1);
    struct Fault {
        int Nth = 0;
        int Error = 0;
    };
    static engine::Store_Files& Real() { return engine::Store_Files::Posix(); }
    bool Trip(Call call) {
        auto it = faults_.find(call);
        if (it == faults_.end()) return false;
        if (++counts_[call] != it->second.Nth) return false;
        errno = it->second.Error;
        faults_.erase(it);
        return true;
    }

    std::map<Call, Fault> faults_;
    std::map<Call, int> counts_;
    std::size_t room_ = Unlimited;
    std::size_t per_write_ = Unlimited;
    bool write_nothing_ = false;
};

}  // namespace test_support
