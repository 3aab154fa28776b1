#include "platform/temp_spool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/trap.h"

namespace plat {

TempSpool::TempSpool(std::string_view prefix, const std::string& folder, FileSystem& fs, size_t buffer)
    : fs_(fs), buffer_(buffer) {
  fd_ = Fd(fs_, CreateOpenTempFile(path_, prefix, ".tmp", folder, fs_));
}

TempSpool::~TempSpool() { Remove(); }

void TempSpool::Remove() {
  if (!fd_.IsOpen()) return;
  if (!handed_over_) {
    // A name that now names another file is not ours to remove.
    if (NameHoldsOpenFile(path_, fd_.get(), fs_)) fs_.Unlink(path_);
    DropTempFile(path_);
  }
  fd_.Reset();
}

bool TempSpool::HandOver(const std::string& path) {
  if (handed_over_ || failed_ || !fd_.IsOpen()) return false;
  if (!Quietly([&] { Flush(); })) return false;
  // Listed first: between the rename and the listing an abrupt end would leave the file behind. One
  // step: an end walks the list either before the new name is listed or once the rename is done.
  {
    TempFileStep paso;
    ListTempFile(path);
    if (!TakeName(path)) return false;
  }
  path_ = path;
  handed_over_ = true;
  return true;
}

bool TempSpool::TakeName(const std::string& path) {
  // A name that holds a file already is taken by swapping the two files, and the one swapped out
  // (now under the spool's old name) is removed. A rename over an existing file would make some
  // file systems (ext4's replace-by-rename safeguard) start writing the spool's data out to the disk
  // at once, although nothing needs it there: a whole diskette file's worth of writes that the
  // volumes' flushes then wait behind.
  if (fs_.Exchange(path_, path) == 0) {
    // Left listed when it cannot be removed now: the run's end removes it.
    if (fs_.Unlink(path_) == 0 || errno == ENOENT) DropTempFile(path_);
    return true;
  }
  // Where no swap is possible (the file system cannot, or the name holds nothing) it is renamed.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) return false;
  if (fs_.Rename(path_, path) != 0) return false;
  DropTempFile(path_);
  return true;
}

void TempSpool::Write(std::string_view bytes) {
  if (handed_over_) Raise(kErrIo, "Cannot write " + path_ + ": the file was handed over");
  if (failed_) Raise(kErrIo, "Cannot write " + path_ + ": an earlier write failed");
  buffer_.Write(bytes, [this](std::string_view b) { Send(b); });
}

void TempSpool::WriteLine(std::string_view line) {
  if (handed_over_) Raise(kErrIo, "Cannot write " + path_ + ": the file was handed over");
  if (failed_) Raise(kErrIo, "Cannot write " + path_ + ": an earlier write failed");
  buffer_.WriteLine(line, [this](std::string_view b) { Send(b); });
}

void TempSpool::Flush() {
  if (failed_) Raise(kErrIo, "Cannot write " + path_ + ": an earlier write failed");
  buffer_.Flush([this](std::string_view b) { Send(b); });
}

void TempSpool::Send(std::string_view bytes) {
  failed_ = true;  // a write that fails half-way leaves the file short of what End() counts
  WriteAll(fs_, fd_.get(), bytes, path_);
  failed_ = false;
  written_ += static_cast<int64_t>(bytes.size());
}

void TempSpool::TakeBack(int64_t end) {
  if (handed_over_) Raise(kErrIo, "Cannot cut back " + path_ + ": the file was handed over");
  if (failed_) Raise(kErrIo, "Cannot cut back " + path_ + ": an earlier write failed");
  if (end < 0 || end > End())
    Raise(kErrIo, "Cannot cut back " + path_ + " to byte " + std::to_string(end) + ": it holds " +
                      std::to_string(End()));
  if (end >= written_) {  // only buffered bytes go
    buffer_.Keep(static_cast<size_t>(end - written_));
    return;
  }
  buffer_.Clear();
  failed_ = true;  // until the file is as long as what is counted, and written from its end
  if (fs_.Truncate(fd_.get(), static_cast<off_t>(end)) != 0 || ::lseek(fd_.get(), static_cast<off_t>(end), SEEK_SET) < 0) {
    const int err = errno;
    throw Failure(kErrIo, "Cannot cut back '" + path_ + "': " + SystemErrorText(err), err);
  }
  failed_ = false;
  written_ = end;
  // The window must not keep the dropped bytes: the next writes put others in their place.
  if (window_offset_ + static_cast<int64_t>(window_.size()) > end)
    window_.resize(static_cast<size_t>(std::max<int64_t>(0, end - window_offset_)));
}

void TempSpool::Check(Range range) const {
  if (range.offset < 0 || range.length < 0 || range.end() > written_)
    Raise(kErrIo, "Cannot read " + path_ + ": bytes " + std::to_string(range.offset) + " to " +
                      std::to_string(range.end()) + " lie beyond what was written");
}

void TempSpool::Read(Range range, const std::function<bool(std::string_view)>& piece, size_t max_piece) {
  Flush();
  Check(range);
  max_piece = std::clamp<size_t>(max_piece, 1, kPiece);
  for (int64_t done = 0; done < range.length;) {
    const int64_t at = range.offset + done;
    if (at < window_offset_ || at >= window_offset_ + static_cast<int64_t>(window_.size())) Fill(at, max_piece);
    const int64_t in_window = window_offset_ + static_cast<int64_t>(window_.size()) - at;
    const size_t take = static_cast<size_t>(std::min({in_window, range.length - done, static_cast<int64_t>(max_piece)}));
    done += static_cast<int64_t>(take);
    if (!piece(std::string_view(window_.data() + (at - window_offset_), take))) return;
  }
}

void TempSpool::Fill(int64_t at, size_t size) {
  window_.resize(static_cast<size_t>(std::min<int64_t>(written_ - at, static_cast<int64_t>(size))));
  window_offset_ = at;
  const ssize_t n = ReadAllAt(fd_.get(), window_.data(), window_.size(), static_cast<off_t>(at));
  if (n != static_cast<ssize_t>(window_.size())) {
    const int err = errno;
    window_.clear();
    if (n < 0) throw Failure(kErrIo, "Cannot read '" + path_ + "': " + SystemErrorText(err), err);
    Raise(kErrIo, "Cannot read " + path_ + ": it became shorter while read");
  }
}

std::unique_ptr<LineReader> TempSpool::Lines(Range range) {
  Flush();
  Check(range);
  return std::make_unique<LineReader>(fd_.get(), range.offset, range.length, path_);
}

std::string TempSpool::ReadText(Range range) {
  std::string text;
  // Read as large as the range only: a whole window would be a megabyte made and read for a line.
  Read(range, [&](std::string_view p) {
    text.append(p);
    return true;
  }, static_cast<size_t>(std::clamp<int64_t>(range.length, 1, static_cast<int64_t>(kPiece))));
  return text;
}

}  // namespace plat
