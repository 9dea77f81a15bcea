// A save file layer that stops its process once, right after the process has read a chosen
// file: when the descriptor it opened for reading a path that ends in `suffix` is closed, the
// process says so on a pipe and waits for a byte on another. A test forks the process that
// pauses, does meanwhile what a second editor would do at that instant, and then lets it go on.
// Every call goes to the layer that was in force before.
#pragma once

#include <unistd.h>

#include <string>

#include "platform/os/os_save_files.h"
#include "platform/os/testing/os_save_files_testing.h"

using namespace ::platform;

// The two pipes between the paused process and the test.
class PauseChannel {
  public:
    PauseChannel() {
        if (pipe(paused_) != 0 || pipe(resume_) != 0) paused_[0] = paused_[1] = resume_[0] = resume_[1] = -1;
    }
    ~PauseChannel() {
        for (int fd : {paused_[0], paused_[1], resume_[0], resume_[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    PauseChannel(const PauseChannel&) = delete;
    PauseChannel& operator=(const PauseChannel&) = delete;

    // In the test: blocks until the other process has paused; false when it ended instead.
    bool WaitPaused() {
        close(paused_[1]);
        paused_[1] = -1;
        char byte = 0;
        return read(paused_[0], &byte, 1) == 1;
    }
    void Resume() { (void)!write(resume_[1], "r", 1); }

    // In the paused process.
    void PauseHere() {
        (void)!write(paused_[1], "p", 1);
        char byte = 0;
        (void)!read(resume_[0], &byte, 1);
    }

  private:
    int paused_[2];
    int resume_[2];
};

class PausingFileLayer final : public SaveFileLayer {
  public:
    PausingFileLayer(std::string suffix, PauseChannel* channel)
        : real_(SaveFiles()), suffix_(std::move(suffix)), channel_(channel) {
        before_ = InstallSaveFileLayer(this);
    }
    ~PausingFileLayer() override { InstallSaveFileLayer(before_); }

    int OpenRead(const char* path) override {
        const int fd = real_.OpenRead(path);
        const std::string name = path;
        if (fd >= 0 && !paused_ && name.size() >= suffix_.size() &&
            name.compare(name.size() - suffix_.size(), suffix_.size(), suffix_) == 0) {
            watched_ = fd;
        }
        return fd;
    }
    int Close(int fd) override {
        const int status = real_.Close(fd);
        if (fd == watched_) {
            watched_ = -1;
            paused_ = true;
            channel_->PauseHere();
        }
        return status;
    }
    int CreateNew(const char* path) override { return real_.CreateNew(path); }
    int OpenOverwrite(const char* path) override { return real_.OpenOverwrite(path); }
    int64_t Read(int fd, void* buffer, int64_t count) override { return real_.Read(fd, buffer, count); }
    int64_t Write(int fd, const void* bytes, int64_t count) override { return real_.Write(fd, bytes, count); }
    int64_t CopyFrom(int out_fd, int in_fd, int64_t in_offset, int64_t count) override {
        return real_.CopyFrom(out_fd, in_fd, in_offset, count);
    }
    int Truncate(int fd, int64_t size) override { return real_.Truncate(fd, size); }
    int Sync(int fd) override { return real_.Sync(fd); }
    int Rename(const char* from, const char* to) override { return real_.Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override {
        return real_.RenameNoReplace(from, to);
    }
    int Link(const char* existing, const char* new_name) override {
        return real_.Link(existing, new_name);
    }
    int Unlink(const char* path) override { return real_.Unlink(path); }
    int MakeDirectory(const char* path) override { return real_.MakeDirectory(path); }
    int SyncDirectory(const char* path) override { return real_.SyncDirectory(path); }
    int SetMode(int fd, uint32_t mode) override { return real_.SetMode(fd, mode); }
    int SetOwner(int fd, uint32_t uid, uint32_t gid) override { return real_.SetOwner(fd, uid, gid); }
    int SetModificationTime(int fd, int64_t ns) override { return real_.SetModificationTime(fd, ns); }
    int TakeSaveLock(const char* path, int wait_ms) override { return real_.TakeSaveLock(path, wait_ms); }
    int64_t FreeBytes(const char* path) override { return real_.FreeBytes(path); }

  private:
    SaveFileLayer& real_;
    SaveFileLayer* before_ = nullptr;
    std::string suffix_;
    PauseChannel* channel_;
    int watched_ = -1;
    bool paused_ = false;
};
