/*
 * Passes file calls on to next_ but makes chosen ones fail, and can limit how many bytes are
 * written in all. Fail sets the rule for an operation; the calls ask Fails first, which counts
 * matching calls and sets errno when the rule strikes. Calls on a descriptor are matched by the
 * path that Opened recorded for it, until Close forgets it.
 */
#include "platform/faulty_file_system.h"

#include <cerrno>

namespace plat {

void FaultyFileSystem::Fail(Op op, int nth, int err, bool and_later, std::string path_part, bool whole_path) {
  std::lock_guard<std::mutex> l(m_);
  Rule& r = rules_[Index(op)];
  // Counting restarts with each new rule: an nth of 3 fails the third matching call from now, and
  // with and_later those after it too.
  r.calls = 0;
  r.nth = nth;
  r.err = err;
  r.and_later = and_later;
  r.path_part = std::move(path_part);
  r.whole_path = whole_path;
}

bool FaultyFileSystem::Fails(Op op, const std::string& path) {
  std::lock_guard<std::mutex> l(m_);
  Rule& r = rules_[Index(op)];
  if (!r.path_part.empty() && (r.whole_path ? path != r.path_part : path.find(r.path_part) == std::string::npos))
    return false;
  ++r.calls;
  // An nth of 0 turns failing off while matching calls are still counted.
  if (r.nth == 0 || r.calls < r.nth || (r.calls > r.nth && !r.and_later)) return false;
  errno = r.err;
  return true;
}

bool FaultyFileSystem::Fails(Op op, int fd) {
  // The path is copied and the lock released first, because the other Fails locks m_ again and a
  // std::mutex is not recursive. An unknown descriptor counts as an empty path.
  std::string path;
  {
    std::lock_guard<std::mutex> l(m_);
    auto it = paths_.find(fd);
    if (it != paths_.end()) path = it->second;
  }
  return Fails(op, path);
}

int FaultyFileSystem::Opened(int fd, const std::string& path) {
  if (fd >= 0) {
    std::lock_guard<std::mutex> l(m_);
    paths_[fd] = path;
  }
  return fd;
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  return Fails(Op::Open, path) ? -1 : Opened(next_.Open(path, flags, mode), path);
}

int FaultyFileSystem::MakeTemp(const std::string& name, int flags) {
  return Fails(Op::MakeTemp, name) ? -1 : Opened(next_.MakeTemp(name, flags), name);
}

ssize_t FaultyFileSystem::Read(int fd, void* bytes, size_t size) {
  return Fails(Op::Read, fd) ? -1 : next_.Read(fd, bytes, size);
}

ssize_t FaultyFileSystem::Write(int fd, const void* bytes, size_t size) {
  if (Fails(Op::Write, fd)) return -1;
  std::unique_lock<std::mutex> l(m_);  // a limited room is counted write by write
  if (room_ < 0) {
    l.unlock();
    return next_.Write(fd, bytes, size);
  }
  if (room_ == 0 && size > 0) {
    errno = ENOSPC;
    return -1;
  }
  // A write larger than the room is shortened: room 10 and size 16 write at most 10, and once the
  // room is used up the next non-empty write gets ENOSPC.
  if (static_cast<int64_t>(size) > room_) size = static_cast<size_t>(room_);
  ssize_t n = next_.Write(fd, bytes, size);
  if (n > 0) room_ -= n;
  return n;
}

int FaultyFileSystem::Fsync(int fd) { return Fails(Op::Fsync, fd) ? -1 : next_.Fsync(fd); }

int FaultyFileSystem::Close(int fd) {
  const bool fails = Fails(Op::Close, fd);
  // Kept because the real close below may change errno.
  const int err = errno;
  {
    std::lock_guard<std::mutex> l(m_);
    paths_.erase(fd);
  }
  // The descriptor is closed even when a failure will be reported, so a simulated error leaks
  // nothing.
  const int r = next_.Close(fd);
  if (!fails) return r;
  errno = err;
  return -1;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  return Fails(Op::Rename, to) ? -1 : next_.Rename(from, to);
}

int FaultyFileSystem::Exchange(const std::string& from, const std::string& to) {
  // Exchange shares the rule of Rename, and both match on the destination.
  return Fails(Op::Rename, to) ? -1 : next_.Exchange(from, to);
}

int FaultyFileSystem::Link(const std::string& from, const std::string& to) {
  return Fails(Op::Link, to) ? -1 : next_.Link(from, to);
}

int FaultyFileSystem::Unlink(const std::string& path) { return Fails(Op::Unlink, path) ? -1 : next_.Unlink(path); }

int FaultyFileSystem::Truncate(int fd, off_t size) { return Fails(Op::Truncate, fd) ? -1 : next_.Truncate(fd, size); }

int FaultyFileSystem::Chmod(int fd, mode_t mode) { return Fails(Op::Chmod, fd) ? -1 : next_.Chmod(fd, mode); }

int FaultyFileSystem::Lock(int fd) { return Fails(Op::Lock, fd) ? -1 : next_.Lock(fd); }

int FaultyFileSystem::Lstat(const std::string& path, struct stat* st) {
  return Fails(Op::Lstat, path) ? -1 : next_.Lstat(path, st);
}

int FaultyFileSystem::Fstat(int fd, struct stat* st) { return Fails(Op::Fstat, fd) ? -1 : next_.Fstat(fd, st); }

}  // namespace plat
