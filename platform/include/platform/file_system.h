// The file-system primitives that the program's file writers use (safe whole-file writes, the error
// file, numbered and temporary files, volumes, appends) and its line readers read through. They
// are calls of one small abstract class, so that a test can make any of them fail (a full disk, a
// failed rename, a failed read) without permissions.
//
// Every primitive keeps the system's convention: -1 (or a negative count) with errno set on failure.
// The writers pass a FileSystem explicitly where they are constructed; where none is given they use
// the current one, which is the real file system unless a test has put another in its place for a
// scope (ScopedFileSystem).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace plat {

class Context;

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // open(2); the file descriptor, or -1.
  virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
  // Creates the new file `name` exclusively for reading and writing, mode 0600 (open(2) with
  // O_RDWR | O_CREAT | O_EXCL and `flags`): the file descriptor, or -1 (EEXIST when the name is
  // taken). The caller chooses the name, so that it can list it before the file exists.
  virtual int MakeTemp(const std::string& name, int flags) = 0;
  // read(2): the count read (possibly short, 0 at the end), or -1.
  virtual ssize_t Read(int fd, void* bytes, size_t size) = 0;
  // write(2): the count written (possibly short), or -1.
  virtual ssize_t Write(int fd, const void* bytes, size_t size) = 0;
  virtual int Fsync(int fd) = 0;
  // close(2): the descriptor is released even when -1 is returned.
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Swaps the files two names hold, both of which must exist (renameat2(2) with RENAME_EXCHANGE):
  // -1 with EINVAL, ENOSYS or EOPNOTSUPP where the file system cannot (the default here).
  virtual int Exchange(const std::string& from, const std::string& to);
  virtual int Link(const std::string& from, const std::string& to) = 0;  // link(2): never replaces
  virtual int Unlink(const std::string& path) = 0;
  virtual int Truncate(int fd, off_t size) = 0;  // ftruncate(2)
  virtual int Chmod(int fd, mode_t mode) = 0;    // fchmod(2)
  // A non-blocking write lock on the whole file, owned by the open file description (F_OFD_SETLK):
  // -1 with EAGAIN or EACCES when another open file holds a lock on it.
  virtual int Lock(int fd) = 0;
  virtual int Lstat(const std::string& path, struct stat* st) = 0;  // never follows a link
  virtual int Fstat(int fd, struct stat* st) = 0;
};

// The real file system (one instance, for the life of the program).
FileSystem& RealFileSystem();
// The file system that writers without an explicit one use: the one of the context in use.
FileSystem& CurrentFileSystem();

// Puts `fs` in place of the file system of the context in use while it lives (tests).
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fs);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  Context& context_;
  FileSystem* earlier_;
};

}  // namespace plat
