// Files and paths: our replacements of the file services the program uses. Failures raise
// plat::Failure with a description that names the path and the system's reason. A file is read
// only when it is a regular file, and opening it never blocks (a FIFO or a device raises).
#pragma once

#include <cstdint>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fd.h"
#include "platform/file_system.h"
#include "platform/write_buffer.h"

namespace plat {

// --- paths -----------------------------------------------------------------------------------
// Split at both "/" and "\", join with "/".
std::string JoinPath(std::string_view folder, std::string_view name);
std::string ParentFolder(std::string_view path);  // "" when the path has no folder part
std::string FileNameOf(std::string_view path);
// The folder of the running program (from /proc/self/exe), without a trailing "/".
std::string ProgramFolder();
void SetProgramFolderForTests(const std::string& folder);  // "" restores the real one

// --- queries ----------------------------------------------------------------------------------
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
int64_t FileSize(const std::string& path);  // raises when the file cannot be read
// Both paths name the same existing file (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

// --- whole-file operations ----------------------------------------------------------------------
// The writers below make their changes through `fs` (the current file system unless given).
// Deletes a regular file; a missing file is not an error; anything but a regular file raises. The path
// leaves the list of temporary files.
void DeleteRegularFile(const std::string& path, FileSystem& fs = CurrentFileSystem());
// Copies src over dst through a temporary name in dst's folder and a rename, so dst is never half
// written; the copy takes the source's permission bits. A copy onto the same file is skipped and
// counts as done. Returns false when skipped.
bool CopyFileReplacing(const std::string& src, const std::string& dst, FileSystem& fs = CurrentFileSystem());
std::string ReadWholeFile(const std::string& path);
// Writes a whole file through a temporary name and a rename.
void WriteWholeFile(const std::string& path, std::string_view content, FileSystem& fs = CurrentFileSystem());

// Opens a regular file for reading through `fs`; raises when it cannot be opened or is no regular
// file (a FIFO or a device under the name raises without blocking the open).
Fd OpenRegularForReading(const std::string& path, FileSystem& fs = RealFileSystem());

// --- reading text files line by line ------------------------------------------------------------
// A line ends at CR LF, CR or LF; the line end is not part of the line.
class LineReader {
 public:
  // Raises when the file cannot be opened; the file is opened and read through `fs`.
  explicit LineReader(const std::string& path, FileSystem& fs = RealFileSystem());
  // The lines of bytes [offset, offset + length) of a file open for reading by position (a range of
  // a TempSpool); the descriptor stays its owner's and must outlive the reader. `name` names the
  // file in failures. Raises when the range cannot be read whole.
  LineReader(int fd, int64_t offset, int64_t length, const std::string& name);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool Next(std::string& line);  // false at the end of the file; raises on a read error
  int64_t BytesRead() const { return consumed_; }  // bytes consumed so far, line ends included
  int64_t LineNumber() const { return line_number_; }
  // A line longer than `max` bytes is cut: Next gives its first max + 1 bytes and Cut() tells so;
  // the rest of that line is passed over without being held, so memory stays bounded (0: no limit).
  void LimitLineLength(size_t max) { max_line_ = max; }
  bool Cut() const { return cut_; }

 private:
  bool Fill();
  void Consume(size_t next);
  void SkipRestOfLine();
  size_t max_line_ = 0;
  bool cut_ = false, skipping_ = false;
  FileSystem* fs_ = nullptr;  // the reader of an own file
  Fd fd_;
  int lent_fd_ = -1;                // a range of a descriptor that is not ours: read by position
  int64_t next_ = 0, remaining_ = 0;  // where that range goes on and what is left of it
  std::string path_;
  std::vector<char> buf_;
  size_t pos_ = 0, len_ = 0;
  int64_t consumed_ = 0;
  int64_t line_number_ = 0;
  bool eof_ = false;
};
std::vector<std::string> ReadLines(const std::string& path);

// --- writing files safely -------------------------------------------------------------------------
// A file written under a temporary name in its final folder; Commit() flushes it to the medium and
// renames it onto the final name. Destroyed without Commit(), it removes the temporary file.
// Only a regular file (or nothing) may stand under the final name: a folder, a device or a link
// there raises at once.
class AtomicFile {
 public:
  // Raises when the folder cannot be written.
  explicit AtomicFile(const std::string& final_path, FileSystem& fs = CurrentFileSystem());
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  void Write(std::string_view bytes);  // raises on a write error (disk full, ...)
  void WriteLine(std::string_view line) { Write(line); Write("\r\n"); }
  // Appends `length` bytes of the open file `from_fd` from `offset` on, after what was written, a
  // piece of at most kCopyPiece bytes at a time; the count copied, fewer only when the source ends
  // first. Raises as Write, or naming `from_path` when the source cannot be read.
  int64_t CopyFrom(int from_fd, int64_t offset, int64_t length, const std::string& from_path);
  // Flushes to the medium, renames onto the final name and flushes the folder. A replaced file keeps
  // its mode; a new one gets the mode the umask gives.
  void Commit();
  // The first half of Commit: the file gets its mode, is flushed to the medium and closed, still
  // under its temporary name; Commit then only renames it and flushes the folder. A file written
  // on one thread may so wait for the disk there and take its name on another.
  void FlushToMedium();
  void Discard();
  // Writes one byte and takes it back: raises now when the medium is full, rather than when the
  // file is complete.
  void ProveWritable();
  // The file is a copy: it takes the permission bits of its source instead (it may hold what the
  // source holds, and is never more open than the source).
  void TakeModeOf(mode_t source_mode) { mode_ = source_mode & 0777; }
  // As Commit, under `name` (in the same folder) and only when nothing stands there, never
  // replacing a file; the file takes the mode of a new file. False, with the file kept for another
  // name, when the name is taken.
  bool CommitAsNew(const std::string& name);

  static constexpr int64_t kCopyPiece = 1 << 20;
  static constexpr int64_t kWritebackEvery = 8 << 20;  // bytes copied between two write-back hints

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  void Flush();
  FileSystem& fs_;
  std::string final_path_, temp_path_;
  WriteBuffer buffer_{kBufferSize};  // a file costs few system calls
  mode_t mode_ = 0644;
  bool replaces_large_ = false;  // a large file stood under the final name when this one began
  Fd fd_;
};

// An AtomicFile writes "<folder>/<name>" under "<folder>/.<name>.tmp" followed by six letters or
// digits. Given a file name, the name of the file it is the temporary of; "" when it is not of that
// shape. A run killed while writing leaves such a file behind: this tells its leftovers apart.
std::string AtomicFileFinalName(std::string_view temp_name);

// The mode of the files the program writes for the user: a new file takes 0666 filtered by the
// umask; a file that replaces one keeps the replaced file's mode; a copy takes its source's
// permission bits (AtomicFile::TakeModeOf). The one rule of AtomicFile and PublishFile.
mode_t NewFileMode();
// Puts a finished file that a library wrote under a temporary name (in the final folder) under its
// final name: mode by the rule above, flushed, renamed, the folder flushed. Raises on failure (the
// temporary file is then left to its owner).
void PublishFile(const std::string& temp_path, const std::string& final_path, FileSystem& fs = CurrentFileSystem());
// A finished file, open as `fd`, made ready to be the new file `name`: the mode of a new file,
// flushed to the medium, closed. Raises naming `name`.
void CompleteNewFile(Fd& fd, const std::string& name, FileSystem& fs = CurrentFileSystem());
// Puts the completed file under its temporary name (in the same file system) under `name`, only
// when nothing stands there, never replacing a file: false, with the file kept under its temporary
// name, when the name is taken. Done, the temporary name is gone and off the run's list, and the
// folder flushed. Raises on failure (the temporary file is then left to its owner).
bool TakeNewName(const std::string& temp_path, const std::string& name, FileSystem& fs = CurrentFileSystem());

// Writes every byte to an open descriptor through `fs` (a short write goes on with the rest); raises
// on failure, naming `path` and the system's reason.
void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::string& path);

// Reads `n` bytes at offset `at` of an open descriptor into `buf` (a short read goes on with the
// rest). Returns n; fewer when the file ends first; -1 with errno set when the system refuses.
ssize_t ReadAllAt(int fd, char* buf, size_t n, off_t at);

// Appends bytes to a file (created if missing), raising on failure.
void AppendToFile(const std::string& path, std::string_view bytes, FileSystem& fs = CurrentFileSystem());

// A file kept open for appending, its writes gathered in a buffer: a writer of many lines opens the
// file once instead of once per line. Opened like AppendToFile (created mode 0600 if missing), never
// through a link. Flush() hands the gathered bytes to the system; whoever reads the file must see
// Close() or Flush() first. Destroyed without Close(), it drops what it has not flushed.
class AppendFile {
 public:
  // Raises when the file cannot be opened.
  explicit AppendFile(const std::string& path, FileSystem& fs = CurrentFileSystem());
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  void Write(std::string_view bytes);  // raises on a write error
  void Flush();                        // raises on a write error
  void Close();                        // flushes and closes; raises on a write error

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  FileSystem& fs_;
  std::string path_;
  WriteBuffer buffer_{kBufferSize};
  Fd fd_;
};

// --- temporary files --------------------------------------------------------------------------------
// The folder for temporary files: $TMPDIR when it names a folder, else /tmp.
std::string TempFolder();
// Creates a new empty file mode 0600 in `folder` (TempFolder() when empty) with a unique name
// "<prefix>XXXXXX<suffix>", atomically (no name-then-open race). Returns its path; the file is closed.
// The file is listed among the run's temporary files (platform/temp_registry.h) until
// DeleteRegularFile removes it, or until its owner drops it after renaming it onto a final name.
std::string CreateTempFile(std::string_view prefix, std::string_view suffix = "", const std::string& folder = "",
                           FileSystem& fs = CurrentFileSystem());
// The same, but the file stays open: its descriptor (read and write, close-on-exec) is returned, so
// that the file is written without opening its name again. The caller closes it.
int CreateOpenTempFile(std::string& path, std::string_view prefix, std::string_view suffix = "",
                       const std::string& folder = "", FileSystem& fs = CurrentFileSystem());

// --- exclusive opens -----------------------------------------------------------------------------------
// Opens (creating if needed) a file with every kind of sharing refused: an open-file-description lock
// is taken without blocking, the path is checked to still name the locked file, then the file is
// emptied. The lock holds while the object lives. Only a regular file is ever opened: a link is never
// followed, and a folder, a FIFO or a device under the name is refused without being opened.
class ExclusiveFile {
 public:
  // HeldByOther: another opener holds the file. NameUnusable: the name cannot serve (something other
  // than a regular file stands under it, or the existing file refuses us), another name may.
  // Failed: the file could not be made for a reason that another name in the folder would share
  // (missing or read-only folder, full medium, a name too long).
  enum class Result { Ok, HeldByOther, NameUnusable, Failed };
  explicit ExclusiveFile(FileSystem& fs = CurrentFileSystem()) : fs_(&fs) {}
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;
  Result Open(const std::string& path);  // on Failed, error() tells why
  bool IsOpen() const { return fd_.IsOpen(); }
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  int error_number() const { return errno_; }  // the system's error number of the last failed Open
  // Deletes the file while still holding it (the path is checked to name the held file), then closes.
  bool DeleteAndClose();
  void Close();

 private:
  FileSystem* fs_;
  Fd fd_;
  int errno_ = 0;
  std::string path_, error_;
};

// The system's description of an errno value, for messages.
std::string SystemErrorText(int err);

}  // namespace plat
