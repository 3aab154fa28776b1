// Owner of one open file descriptor: it closes the descriptor through the file system that opened
// it when it goes, so that no path out of a function (a return, a raised failure) leaves it open.
// Move-only; a closed or released owner holds nothing.
#pragma once

#include <utility>

#include "platform/file_system.h"

namespace plat {

class Fd {
 public:
  Fd() = default;
  // Takes `fd` as opened by `fs` (a negative `fd`, a failed open, is held as nothing).
  Fd(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  Fd(Fd&& other) noexcept : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fs_ = other.fs_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }

  int get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Closes now and gives close(2)'s result (0, or -1 with errno): a write is only known to have
  // reached the file once its close succeeded. 0 when nothing is held.
  [[nodiscard]] int Close() {
    if (fd_ < 0) return 0;
    return fs_->Close(std::exchange(fd_, -1));
  }
  // Closes now where the result cannot matter (a failure path, a file only read).
  void Reset() {
    if (fd_ >= 0) fs_->Close(std::exchange(fd_, -1));
  }
  // Gives the descriptor up to a caller that closes it.
  [[nodiscard]] int Release() { return std::exchange(fd_, -1); }

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

}  // namespace plat
