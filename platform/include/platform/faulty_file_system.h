// A file system for tests: every call goes to another file system (the real one unless given),
// except the calls chosen to fail, which fail with a chosen errno and do nothing (a failing Close
// still releases the descriptor, as close(2) does). Calls are counted per operation, from 1.
// A fault may be kept to the files whose path holds a given text (for a call on a descriptor, the
// path it was opened under; for a rename or a link, the new name). Calls may come from several
// threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/file_system.h"

namespace plat {

class FaultyFileSystem : public FileSystem {
 public:
  enum class Op { Open, MakeTemp, Write, Fsync, Close, Rename, Link, Unlink, Truncate, Chmod, Lock, Lstat, Fstat, Read, kCount };

  explicit FaultyFileSystem(FileSystem& next = RealFileSystem()) : next_(next) {}

  // The `nth` call of `op` fails with `err`; with `and_later`, every call after it fails too. With
  // `path_part`, only calls on a path holding that text count; with `whole_path` too, only calls on
  // exactly that path (a folder, and not the files in it).
  void Fail(Op op, int nth, int err, bool and_later = false, std::string path_part = "", bool whole_path = false);
  // A medium with room for `bytes` more bytes: the write that reaches the limit writes what fits
  // (a short count) and every later write fails with ENOSPC.
  void FullAfter(int64_t bytes) {
    std::lock_guard<std::mutex> l(m_);
    room_ = bytes;
  }
  // How many calls of `op` were made (failed ones included), since its last Fail, on its path.
  int Calls(Op op) const {
    std::lock_guard<std::mutex> l(m_);
    return rules_[Index(op)].calls;
  }
  // The descriptors open now (a test checks that nothing is left open).
  size_t OpenCount() const {
    std::lock_guard<std::mutex> l(m_);
    return paths_.size();
  }

  int Open(const std::string& path, int flags, mode_t mode) override;
  int MakeTemp(const std::string& name, int flags) override;
  ssize_t Read(int fd, void* bytes, size_t size) override;
  ssize_t Write(int fd, const void* bytes, size_t size) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  // A fault of Op::Rename fails an exchange too: both give a file another name.
  int Exchange(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int Truncate(int fd, off_t size) override;
  int Chmod(int fd, mode_t mode) override;
  int Lock(int fd) override;
  int Lstat(const std::string& path, struct stat* st) override;
  int Fstat(int fd, struct stat* st) override;

 private:
  struct Rule {
    int calls = 0;
    int nth = 0;  // 0: never fails
    int err = 0;
    bool and_later = false;
    std::string path_part;
    bool whole_path = false;
  };
  static size_t Index(Op op) { return static_cast<size_t>(op); }
  // Counts the call; true (errno set) when it is to fail.
  bool Fails(Op op, const std::string& path);
  bool Fails(Op op, int fd);
  int Opened(int fd, const std::string& path);

  FileSystem& next_;
  mutable std::mutex m_;  // over the rules, the room and the open descriptors
  std::array<Rule, static_cast<size_t>(Op::kCount)> rules_{};
  int64_t room_ = -1;  // -1: no limit
  std::map<int, std::string> paths_;  // open descriptor -> path
};

}  // namespace plat
