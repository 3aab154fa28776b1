// A temporary file of the run that many owners share, written only at its end behind a buffer and
// read back by byte ranges: each owner keeps the range its bytes took instead of a file of its own,
// so that a run of many small owners costs no file per owner.
//
// The file is new (mode 0600: it may hold tax identifiers and amounts), listed among the run's
// temporary files so that an abrupt end still removes it, and kept open for the spool's life; the
// destructor removes it (only while its name still names that very file). A failed write poisons the
// spool: every later write, flush and read raises again, so that no reader ever takes a short file
// for a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fd.h"
#include "platform/file_system.h"
#include "platform/write_buffer.h"

namespace plat {

class LineReader;

class TempSpool {
 public:
  // Where an owner's bytes lie in the spool.
  struct Range {
    int64_t offset = 0;
    int64_t length = 0;
    int64_t end() const { return offset + length; }
  };

  // Makes the file "<prefix>XXXXXX.tmp" in `folder` (the temporary folder when empty); raises with
  // the system's reason when it cannot be made. Up to `buffer` bytes are gathered before they are
  // handed to the system.
  explicit TempSpool(std::string_view prefix, const std::string& folder = "", FileSystem& fs = CurrentFileSystem(),
                     size_t buffer = kBuffer);
  ~TempSpool();
  TempSpool(const TempSpool&) = delete;
  TempSpool& operator=(const TempSpool&) = delete;

  const std::string& Path() const { return path_; }
  // The bytes written so far, the buffered ones included: where the next write begins.
  int64_t End() const { return written_ + static_cast<int64_t>(buffer_.size()); }
  // Appends bytes; raises on a write error (a full disk), and after any earlier one.
  void Write(std::string_view bytes);
  // Appends a line and its CR LF end as one write.
  void WriteLine(std::string_view line);
  // Hands the buffered bytes to the system; raises as Write.
  void Flush();
  // Whether a write has failed (the spool is then of no use).
  bool Failed() const { return failed_; }
  // Cuts the spool back to its first `end` bytes: what was written from `end` on is dropped, from
  // the buffer and from the file, and the next write begins at `end`. An owner whose bytes turn out
  // unusable (their source failed half-way) takes them back this way. Raises when `end` lies outside
  // [0, End()] (the spool is then unchanged), after an earlier failed write, and when the file cannot
  // be cut back (the spool then fails: the file holds bytes nobody counts).
  void TakeBack(int64_t end);
  // Hands the bytes of `range` to `piece` in order, a piece of at most `max_piece` bytes at a time,
  // flushing first; `piece` answers false to stop there. Raises when the range lies beyond the
  // written bytes or cannot be read. The file is read a window of `max_piece` bytes (at most kPiece)
  // at a time, kept for the next read (written bytes change only by a take-back, which drops them
  // from the window): ranges read in the order they were written, as one owner's after another's,
  // cost one read of the file per window, not one per range.
  void Read(Range range, const std::function<bool(std::string_view)>& piece, size_t max_piece = kPiece);
  // The bytes of a range as one text (a small range: the file is read for that range alone, not a
  // whole window, unless the window holds it already).
  std::string ReadText(Range range);
  // A reader of the lines of a range (flushed first; raises as Read). It reads through the spool's
  // descriptor: the spool must outlive it.
  std::unique_ptr<LineReader> Lines(Range range);
  // The descriptor, for readers by position (pread) after a Flush; it stays the spool's own.
  int Descriptor() const { return fd_.get(); }
  // Flushes and gives the file the name `path` (what that name held is removed), for a
  // spool whose bytes are already a whole file someone wants: the file is then that name's, listed
  // for an abrupt end under it, and the spool no longer removes it; it stays open for reads, and
  // writes and take-backs are refused. False, with the spool as it was, when the file cannot take
  // that name (another file system, a flush or rename that fails, a spool already handed over);
  // the new name then stays listed, as a name its owner was to give a temporary file.
  bool HandOver(const std::string& path);

  static constexpr size_t kPiece = 1 << 20;
  static constexpr size_t kBuffer = 256 * 1024;

 private:
  void Check(Range range) const;
  void Fill(int64_t at, size_t size);  // the window of `size` bytes from `at` on
  void Send(std::string_view bytes);   // hands bytes to the system at the file's end
  // Gives the file the name (see HandOver); false, nothing changed, when it cannot.
  bool TakeName(const std::string& path);
  void Remove();

  FileSystem& fs_;
  std::string path_;
  Fd fd_;
  WriteBuffer buffer_;
  int64_t written_ = 0;  // bytes handed to the system
  std::string window_;   // bytes [window_offset_, window_offset_ + size) of the file
  int64_t window_offset_ = 0;
  bool failed_ = false;
  bool handed_over_ = false;  // path_ is no longer the spool's to remove
};

}  // namespace plat
