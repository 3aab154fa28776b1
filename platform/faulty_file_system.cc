#include "platform/faulty_file_system.h"

#include <cerrno>

namespace plat {

void FaultyFileSystem::Fail(Op op, int nth, int err, bool and_later) {
  Rule& r = rules_[Index(op)];
  r.nth = nth;
  r.err = err;
  r.and_later = and_later;
}

bool FaultyFileSystem::Fails(Op op) {
  Rule& r = rules_[Index(op)];
  ++r.calls;
  if (r.nth == 0 || r.calls < r.nth || (r.calls > r.nth && !r.and_later)) return false;
  errno = r.err;
  return true;
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  return Fails(Op::Open) ? -1 : next_.Open(path, flags, mode);
}

int FaultyFileSystem::MakeTemp(std::string& name, int suffix_length, int flags) {
  return Fails(Op::MakeTemp) ? -1 : next_.MakeTemp(name, suffix_length, flags);
}

ssize_t FaultyFileSystem::Write(int fd, const void* bytes, size_t size) {
  if (Fails(Op::Write)) return -1;
  if (room_ >= 0) {
    if (room_ == 0 && size > 0) {
      errno = ENOSPC;
      return -1;
    }
    if (static_cast<int64_t>(size) > room_) size = static_cast<size_t>(room_);
  }
  ssize_t n = next_.Write(fd, bytes, size);
  if (n > 0 && room_ >= 0) room_ -= n;
  return n;
}

int FaultyFileSystem::Fsync(int fd) { return Fails(Op::Fsync) ? -1 : next_.Fsync(fd); }

int FaultyFileSystem::Close(int fd) {
  if (!Fails(Op::Close)) return next_.Close(fd);
  const int err = errno;
  next_.Close(fd);
  errno = err;
  return -1;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  return Fails(Op::Rename) ? -1 : next_.Rename(from, to);
}

int FaultyFileSystem::Unlink(const std::string& path) { return Fails(Op::Unlink) ? -1 : next_.Unlink(path); }

int FaultyFileSystem::Truncate(int fd, off_t size) { return Fails(Op::Truncate) ? -1 : next_.Truncate(fd, size); }

int FaultyFileSystem::Chmod(int fd, mode_t mode) { return Fails(Op::Chmod) ? -1 : next_.Chmod(fd, mode); }

int FaultyFileSystem::Lock(int fd) { return Fails(Op::Lock) ? -1 : next_.Lock(fd); }

int FaultyFileSystem::Lstat(const std::string& path, struct stat* st) {
  return Fails(Op::Lstat) ? -1 : next_.Lstat(path, st);
}

int FaultyFileSystem::Fstat(int fd, struct stat* st) { return Fails(Op::Fstat) ? -1 : next_.Fstat(fd, st); }

}  // namespace plat
