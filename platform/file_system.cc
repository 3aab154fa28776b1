/*
 * Forwards the FileSystem interface to the Linux calls, leaving results and errno as the system
 * gives them. RealFileSystem hands out one shared instance, while CurrentFileSystem follows the
 * current context, where a ScopedFileSystem puts another in place for its lifetime and then
 * restores the earlier one. The object given to it must outlive that scope.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/context.h"

namespace plat {
namespace {

class RealFiles : public FileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override { return ::open(path.c_str(), flags, mode); }
  int MakeTemp(const std::string& name, int flags) override {
    // O_EXCL makes the call fail with EEXIST when the name is taken, even by a link, so a caller
    // can try another name.
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0600);
  }
  ssize_t Read(int fd, void* bytes, size_t size) override { return ::read(fd, bytes, size); }
  ssize_t Write(int fd, const void* bytes, size_t size) override { return ::write(fd, bytes, size); }
  int Fsync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
  int Exchange(const std::string& from, const std::string& to) override {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
  }
  int Link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int Truncate(int fd, off_t size) override { return ::ftruncate(fd, size); }
  int Chmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int Lock(int fd) override {
    // The braces zero the rest: a zero l_len covers the whole file, and this kind of lock requires
    // l_pid to be 0. F_OFD_SETLK does not wait for a lock held elsewhere but fails.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl);
  }
  int Lstat(const std::string& path, struct stat* st) override { return ::lstat(path.c_str(), st); }
  int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
};

}  // namespace

// The default for a file system that cannot swap two names.
int FileSystem::Exchange(const std::string& /*from*/, const std::string& /*to*/) {
  errno = ENOSYS;
  return -1;
}

FileSystem& RealFileSystem() {
  static RealFiles real;
  return real;
}

FileSystem& CurrentFileSystem() { return CurrentContext().files(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : context_(CurrentContext()), earlier_(context_.exchange_files(&fs)) {}

ScopedFileSystem::~ScopedFileSystem() { context_.set_files(earlier_); }

}  // namespace plat
