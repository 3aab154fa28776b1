#include "platform/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cancel_signals.h"
#include "platform/context.h"
#include "platform/failure.h"
#include "platform/file_identity.h"
#include "platform/temp_registry.h"

namespace plat {
namespace {

int FailureNumberForErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOSPC: case EDQUOT: return kErrDiskFull;
    case EACCES: case EPERM: case EROFS: return kErrPermissionDenied;
    case ENOTDIR: return kErrPathNotFound;
    case ENXIO: case ENODEV: case EIO: return kErrDeviceUnavailable;
    default: return kErrIo;
  }
}

[[noreturn]] void RaiseErrno(const std::string& what, const std::string& path, int err) {
  throw Failure(FailureNumberForErrno(err), what + " '" + path + "': " + SystemErrorText(err), err);
}

size_t LastSeparator(std::string_view p) {
  size_t a = p.find_last_of("/\\");
  return a;
}

}  // namespace

Fd OpenRegularForReading(const std::string& path, FileSystem& fs) {
  // The open never blocks (a FIFO or a device under the name would wait for a writer or a medium);
  // the descriptor then blocks as usual.
  Fd fd(fs, fs.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.IsOpen()) RaiseErrno("Cannot open", path, errno);
  struct stat st;
  if (fs.Fstat(fd.get(), &st) != 0) RaiseErrno("Cannot open", path, errno);
  if (!S_ISREG(st.st_mode)) Raise(kErrPathFileAccess, "Not a regular file: '" + path + "'");
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = fs.Write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno("Cannot write", path, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

ssize_t ReadAllAt(int fd, char* buf, size_t n, off_t at) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, buf + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

std::string SystemErrorText(int err) {
  char buf[256];
  return std::string(strerror_r(err, buf, sizeof buf));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
  if (out == "/" || out == "\\") out = "";
  size_t b = 0;
  while (b < name.size() && (name[b] == '/' || name[b] == '\\')) ++b;
  return out + "/" + std::string(name.substr(b));
}

std::string ParentFolder(std::string_view path) {
  size_t p = LastSeparator(path);
  if (p == std::string_view::npos) return "";
  if (p == 0) return "/";
  return std::string(path.substr(0, p));
}

std::string FileNameOf(std::string_view path) {
  size_t p = LastSeparator(path);
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ProgramFolder() { return CurrentContext().program_folder(); }

void SetProgramFolderForTests(const std::string& folder) { CurrentContext().set_program_folder(folder); }

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) RaiseErrno("Cannot read", path, errno);
  return static_cast<int64_t>(st.st_size);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void DeleteRegularFile(const std::string& path, FileSystem& fs) {
  struct stat st;
  if (fs.Lstat(path, &st) != 0) {
    if (errno != ENOENT) RaiseErrno("Cannot delete", path, errno);
    DropTempFile(path);
    return;
  }
  if (!S_ISREG(st.st_mode)) Raise(kErrPathFileAccess, "Not a regular file: '" + path + "'");
  if (fs.Unlink(path) != 0 && errno != ENOENT) RaiseErrno("Cannot delete", path, errno);
  DropTempFile(path);
}

bool CopyFileReplacing(const std::string& src, const std::string& dst, FileSystem& fs) {
  if (SameFile(src, dst)) return false;
  const Fd fd = OpenRegularForReading(src, fs);
  AtomicFile out(dst, fs);
  struct stat origen;
  if (fs.Fstat(fd.get(), &origen) != 0) RaiseErrno("Cannot read", src, errno);
  out.TakeModeOf(origen.st_mode);
  out.CopyFrom(fd.get(), 0, std::numeric_limits<int64_t>::max(), src);
  out.Commit();
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  const Fd fd = OpenRegularForReading(path);
  std::string out;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno("Cannot read", path, errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

void WriteWholeFile(const std::string& path, std::string_view content, FileSystem& fs) {
  AtomicFile f(path, fs);
  f.Write(content);
  f.Commit();
}

void AppendToFile(const std::string& path, std::string_view bytes, FileSystem& fs) {
  Fd fd(fs, fs.Open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (!fd.IsOpen()) RaiseErrno("Cannot open", path, errno);
  WriteAll(fs, fd.get(), bytes, path);
  if (fd.Close() != 0) RaiseErrno("Cannot write", path, errno);
}

AppendFile::AppendFile(const std::string& path, FileSystem& fs) : fs_(fs), path_(path) {
  fd_ = Fd(fs_, fs_.Open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd_.IsOpen()) RaiseErrno("Cannot open", path, errno);
}

AppendFile::~AppendFile() = default;

void AppendFile::Write(std::string_view bytes) {
  if (!fd_.IsOpen()) Raise(kErrApplication, "Cannot write " + path_ + ": the file is closed");
  buffer_.Write(bytes, [&](std::string_view b) { WriteAll(fs_, fd_.get(), b, path_); });
}

void AppendFile::Flush() {
  if (buffer_.empty()) return;
  if (!fd_.IsOpen()) Raise(kErrApplication, "Cannot write " + path_ + ": the file is closed");
  buffer_.Flush([&](std::string_view b) { WriteAll(fs_, fd_.get(), b, path_); });
}

void AppendFile::Close() {
  if (!fd_.IsOpen()) return;
  try {
    Flush();
  } catch (...) {
    fd_.Reset();
    throw;
  }
  if (fd_.Close() != 0) RaiseErrno("Cannot write", path_, errno);
}

// --- LineReader ---------------------------------------------------------------------------------

LineReader::LineReader(const std::string& path, FileSystem& fs) : fs_(&fs), path_(path), buf_(1 << 16) {
  fd_ = OpenRegularForReading(path, fs);
}

LineReader::LineReader(int fd, int64_t offset, int64_t length, const std::string& name)
    : lent_fd_(fd), next_(offset), remaining_(length), path_(name), buf_(static_cast<size_t>(std::clamp<int64_t>(length, 1, 1 << 16))) {}

LineReader::~LineReader() = default;

bool LineReader::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
  }
  if (len_ == buf_.size()) buf_.resize(buf_.size() * 2);
  while (true) {
    if (lent_fd_ >= 0 && remaining_ == 0) {
      eof_ = true;
      return false;
    }
    ssize_t n = lent_fd_ < 0 ? fs_->Read(fd_.get(), buf_.data() + len_, buf_.size() - len_)
                             : ::pread(lent_fd_, buf_.data() + len_,
                                       static_cast<size_t>(std::min<int64_t>(remaining_, static_cast<int64_t>(buf_.size() - len_))),
                                       static_cast<off_t>(next_));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno("Cannot read", path_, errno);
    }
    if (n == 0) {
      if (lent_fd_ >= 0) Raise(kErrIo, "Cannot read '" + path_ + "': it became shorter while read");
      eof_ = true;
      return false;
    }
    if (lent_fd_ >= 0) {
      next_ += n;
      remaining_ -= n;
    }
    len_ += static_cast<size_t>(n);
    return true;
  }
}

void LineReader::Consume(size_t next) {
  consumed_ += static_cast<int64_t>(next - pos_);
  pos_ = next;
}

void LineReader::SkipRestOfLine() {
  skipping_ = false;
  while (true) {
    size_t i = pos_;
    while (i < len_ && buf_[i] != '\n' && buf_[i] != '\r') ++i;
    if (i < len_) {
      if (buf_[i] == '\n') return Consume(i + 1);
      if (i + 1 < len_) return Consume(buf_[i + 1] == '\n' ? i + 2 : i + 1);
      if (eof_) return Consume(i + 1);
      Consume(i);  // a CR at the end of what was read: look at the next byte first
    } else {
      Consume(len_);
    }
    if (eof_) return;
    Fill();
  }
}

namespace {
// The first CR or LF in [i, n) of the buffer, or n, found in one pass. Sixty-four bytes at a time
// are first asked whether their lowest byte is below 0x10 (CR and LF are, and few others: a tab,
// other control bytes); from a block that is, sixteen bytes at a time are asked for the bytes
// 0x08 to 0x0F, those that an OR with 0x07 makes 0x0F, and only a block holding one of them (a
// line end, seldom a tab) is asked for CR and LF themselves.
size_t FinDeLinea(const char* b, size_t i, size_t n) {
#if defined(__SSE2__)
  using Bloque = unsigned char __attribute__((vector_size(16)));
  using Bytes = char __attribute__((vector_size(16)));
  const auto cargar = [b](size_t k) {
    Bloque v;
    std::memcpy(&v, b + k, sizeof v);
    return v;
  };
  const auto marcas = [](auto m) { return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<Bytes>(m))); };
  const auto candidatos = [](Bloque v) { return (v | static_cast<unsigned char>(0x07)) == static_cast<unsigned char>(0x0F); };
  const auto menor = [](Bloque x, Bloque y) { return x < y ? x : y; };
  for (; i + 64 <= n; i += 64) {
    const Bloque m = menor(menor(cargar(i), cargar(i + 16)), menor(cargar(i + 32), cargar(i + 48)));
    if (marcas(m < static_cast<unsigned char>(0x10)) != 0) break;
  }
  for (; i + 16 <= n; i += 16) {
    const Bloque v = cargar(i);
    if (marcas(candidatos(v)) == 0) continue;
    if (const unsigned m = marcas((v == static_cast<unsigned char>('\r')) | (v == static_cast<unsigned char>('\n'))))
      return i + static_cast<size_t>(__builtin_ctz(m));
  }
#endif
  while (i < n && b[i] != '\n' && b[i] != '\r') ++i;
  return i;
}
}  // namespace

bool LineReader::Next(std::string& line) {
  cut_ = false;
  if (skipping_) SkipRestOfLine();
  // Where the line's text ends and where the next line begins.
  size_t text_end = 0, next = 0;
  while (true) {
    const size_t i = FinDeLinea(buf_.data(), pos_, len_);
    if (i < len_) {
      text_end = i;
      if (buf_[i] == '\n') {
        next = i + 1;
        break;
      }
      if (i + 1 < len_) {
        next = buf_[i + 1] == '\n' ? i + 2 : i + 1;
        break;
      }
      if (eof_) {
        next = i + 1;
        break;
      }
      // a CR at the end of what was read: look at the next byte first
    }
    if (eof_) {
      if (len_ <= pos_) return false;
      text_end = next = len_;
      break;
    }
    if (max_line_ > 0 && len_ - pos_ > max_line_) {
      // Past the limit without a line end: what was read of the line is enough to refuse it.
      skipping_ = true;
      text_end = next = pos_ + max_line_ + 1;
      break;
    }
    Fill();
  }
  size_t size = text_end - pos_;
  if (max_line_ > 0 && size > max_line_) {
    size = max_line_ + 1;
    cut_ = true;
  }
  // The bytes copied over what the string holds, without the general replace (the string never
  // lies in the buffer).
  line.resize(size);
  std::memcpy(line.data(), buf_.data() + pos_, size);
  Consume(next);
  ++line_number_;
  return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
  LineReader r(path);
  std::vector<std::string> lines;
  std::string line;
  while (r.Next(line)) lines.push_back(line);
  return lines;
}

// --- the mode of written files and publishing ------------------------------------------------------

namespace {

// The new name must reach the medium too (a removable medium may be taken out next).
void FlushFolderOf(const std::string& path, FileSystem& fs) {
  std::string folder = ParentFolder(path);
  Fd dfd(fs, fs.Open(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.IsOpen()) {
    int r = fs.Fsync(dfd.get());
    int e = errno;
    dfd.Reset();
    if (r != 0 && e != EINVAL && e != EROFS) RaiseErrno("Cannot write", path, e);
  }
}

// Gives an output the mode it is meant to have; 0, or the reason it could not. A file system without
// permission bits (a FAT medium, where the volumes usually go) refuses some modes with EPERM or keeps
// none at all: the file then keeps the mode that file system shows, which is no failure of the write.
// The file is always this run's own temporary file, so EPERM cannot mean another owner.
int SetOutputMode(FileSystem& fs, int fd, mode_t mode) {
  if (fs.Chmod(fd, mode) == 0) return 0;
  const int e = errno;
  return (e == EPERM || e == ENOTSUP) ? 0 : e;
}

}  // namespace

mode_t NewFileMode() {
  // The mask can only be read by setting it: two threads reading it at once could leave it at 0
  // for the rest of the run.
  static std::mutex lectura;
  std::lock_guard<std::mutex> l(lectura);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void PublishFile(const std::string& temp_path, const std::string& final_path, FileSystem& fs) {
  struct stat st;
  const bool existing = fs.Lstat(final_path, &st) == 0;
  if (existing && !S_ISREG(st.st_mode)) Raise(kErrPathFileAccess, "Not a regular file: '" + final_path + "'");
  Fd fd(fs, fs.Open(temp_path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.IsOpen()) RaiseErrno("Cannot write", final_path, errno);
  int e = 0;
  e = SetOutputMode(fs, fd.get(), existing ? st.st_mode & 07777 : NewFileMode());
  if (e == 0 && fs.Fsync(fd.get()) != 0) e = errno;
  fd.Reset();
  if (e != 0) RaiseErrno("Cannot write", final_path, e);
  if (fs.Rename(temp_path, final_path) != 0) RaiseErrno("Cannot write", final_path, errno);
  DropTempFile(temp_path);
  FlushFolderOf(final_path, fs);
}

// --- making temporary files -------------------------------------------------------------------------

namespace {
constexpr std::string_view kTempLetters = "XXXXXX";  // where a temporary file's name takes letters
constexpr int kTempNameTries = 100;

// Six letters or digits from the system's random source (a counter and the clock when it has none)
// in place of the "XXXXXX" at `at`.
void ChooseLetters(std::string& name, size_t at) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kTempLetters.size()];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static std::atomic<uint64_t> counter{0};
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    uint64_t x = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(t.tv_nsec) ^
                 static_cast<uint64_t>(t.tv_sec) << 30 ^ static_cast<uint64_t>(::gettid()) << 44;
    for (unsigned char& b : bytes) {
      x = (x ^ x >> 31) * 0xBF58476D1CE4E5B9ULL;
      b = static_cast<unsigned char>(x >> 56);
    }
  }
  for (size_t i = 0; i < sizeof bytes; ++i) name[at + i] = kAlphabet[bytes[i] % kAlphabet.size()];
}

// Makes a new file under `name`, its "XXXXXX" at `at` replaced by letters, listed among the run's
// temporary files before it exists: an abrupt end at any moment of it finds the file listed or not
// made (platform/temp_registry.h). The descriptor, or -1 with errno set.
int MakeListedTempFile(std::string& name, size_t at, FileSystem& fs) {
  for (int intento = 0; intento < kTempNameTries; ++intento) {
    ChooseLetters(name, at);
    TempFileStep paso;
    if (!ListTempFile(name)) continue;  // the name of another file of this run
    const int fd = fs.MakeTemp(name, O_CLOEXEC);
    if (fd >= 0) return fd;
    const int e = errno;
    DropTempFile(name);  // the name is not ours, or nothing was made
    errno = e;
    if (e != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}
}  // namespace

// --- AtomicFile ---------------------------------------------------------------------------------

namespace {
constexpr std::string_view kAtomicTempTag = ".tmp";
constexpr off_t kLargeReplaced = 8 << 20;  // a replaced file from this size on is released elsewhere

// Closes a descriptor on a thread of its own (here when no thread can be started); the thread
// takes no cancel signal, which is the main thread's to see.
void CloseElsewhere(int fd) {
  try {
    WorkerSignalMask mascara;
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}
}  // namespace

std::string AtomicFileFinalName(std::string_view temp_name) {
  const size_t extra = 1 + kAtomicTempTag.size() + kTempLetters.size();
  if (temp_name.size() <= extra || temp_name[0] != '.') return "";
  const std::string_view letters = temp_name.substr(temp_name.size() - kTempLetters.size());
  const std::string_view tag = temp_name.substr(temp_name.size() - kTempLetters.size() - kAtomicTempTag.size(),
                                                kAtomicTempTag.size());
  if (tag != kAtomicTempTag) return "";
  for (char c : letters)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return "";
  std::string final_name(temp_name.substr(1, temp_name.size() - extra));
  if (final_name.find('/') != std::string::npos) return "";
  return final_name;
}

AtomicFile::AtomicFile(const std::string& final_path, FileSystem& fs) : fs_(fs), final_path_(final_path) {
  // A rename would replace whatever stands under the name: only a regular file may be replaced.
  struct stat st;
  const bool existing = fs_.Lstat(final_path, &st) == 0;
  if (existing && !S_ISREG(st.st_mode)) Raise(kErrPathFileAccess, "Not a regular file: '" + final_path + "'");
  std::string folder = ParentFolder(final_path);
  std::string name = JoinPath(folder.empty() ? "." : folder, "." + FileNameOf(final_path) + std::string(kAtomicTempTag) + std::string(kTempLetters));
  fd_ = Fd(fs_, MakeListedTempFile(name, name.size() - kTempLetters.size(), fs_));
  if (!fd_.IsOpen()) RaiseErrno("Cannot create a file in the folder of", final_path, errno);
  temp_path_ = std::move(name);
  // A file that is replaced keeps its mode; a new one gets the mode the umask gives.
  mode_ = existing ? st.st_mode & 07777 : NewFileMode();
  replaces_large_ = existing && st.st_size >= kLargeReplaced;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Write(std::string_view bytes) {
  if (!fd_.IsOpen()) Raise(kErrIo, "File already closed: '" + final_path_ + "'");
  buffer_.Write(bytes, [&](std::string_view b) { WriteAll(fs_, fd_.get(), b, final_path_); });
}

void AtomicFile::Flush() {
  buffer_.Flush([&](std::string_view b) { WriteAll(fs_, fd_.get(), b, final_path_); });
}

int64_t AtomicFile::CopyFrom(int from_fd, int64_t offset, int64_t length, const std::string& from_path) {
  if (!fd_.IsOpen()) Raise(kErrIo, "File already closed: '" + final_path_ + "'");
  Flush();  // the copied bytes follow those written before
  // Read here in large pieces: copying inside the system (copy_file_range) was measured no faster
  // on the file systems the run writes to, and the writes then go through the file system like
  // any other. One buffer per thread, kept: a run copies many volumes, each would fault in a new one.
  thread_local std::vector<char> buf;
  // A copy of a small file (the error file's, to the end of its source) needs no megabyte: the
  // buffer is as large as what the source holds past `offset` now, and grows when a later copy needs
  // more. A source that grows meanwhile is copied to its end all the same, a piece at a time.
  int64_t wanted = length;
  if (struct stat st; ::fstat(from_fd, &st) == 0 && S_ISREG(st.st_mode))
    wanted = std::min(wanted, static_cast<int64_t>(st.st_size) - offset);
  const auto need = static_cast<size_t>(std::clamp<int64_t>(wanted, 1, kCopyPiece));
  if (buf.size() < need) buf.resize(need);
  int64_t copied = 0;
  while (copied < length) {
    const size_t piece = static_cast<size_t>(std::min<int64_t>(length - copied, static_cast<int64_t>(buf.size())));
    const ssize_t n = ReadAllAt(from_fd, buf.data(), piece, static_cast<off_t>(offset + copied));
    if (n < 0) RaiseErrno("Cannot read", from_path, errno);
    if (n == 0) break;  // the source ends here
    WriteAll(fs_, fd_.get(), std::string_view(buf.data(), static_cast<size_t>(n)), final_path_);
    copied += n;
    // A large copy asks the system to start writing what it holds so far, so that the disk works
    // while the copy goes on and the closing fsync finds little left to wait for. Only a hint:
    // whether it is taken changes nothing, so it is not one of the file system's calls.
    if (copied % kWritebackEvery < n) ::sync_file_range(fd_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  return copied;
}

void AtomicFile::FlushToMedium() {
  if (!fd_.IsOpen()) Raise(kErrIo, "File already closed: '" + final_path_ + "'");
  Flush();
  if (const int e = SetOutputMode(fs_, fd_.get(), mode_); e != 0) RaiseErrno("Cannot write", final_path_, e);
  if (fs_.Fsync(fd_.get()) != 0) RaiseErrno("Cannot write", final_path_, errno);
  if (fd_.Close() != 0) {
    int e = errno;
    Discard();
    RaiseErrno("Cannot write", final_path_, e);
  }
}

void AtomicFile::Commit() {
  if (fd_.IsOpen()) {
    FlushToMedium();
  } else if (temp_path_.empty()) {
    Raise(kErrIo, "File already closed: '" + final_path_ + "'");
  }
  // The system gives back a replaced file's storage when its last reference goes, inside the rename
  // itself: for hundreds of megabytes that takes tens of milliseconds. A reference to the old file
  // (a path-only one, which opens nothing) is kept over the rename and dropped on another thread.
  const int anterior = replaces_large_ ? ::open(final_path_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (fs_.Rename(temp_path_, final_path_) != 0) {
    int e = errno;
    if (anterior >= 0) ::close(anterior);
    Discard();
    RaiseErrno("Cannot write", final_path_, e);
  }
  if (anterior >= 0) CloseElsewhere(anterior);
  DropTempFile(temp_path_);
  temp_path_.clear();
  FlushFolderOf(final_path_, fs_);
}

bool AtomicFile::CommitAsNew(const std::string& name) {
  if (temp_path_.empty()) Raise(kErrIo, "File already closed: '" + final_path_ + "'");
  if (fd_.IsOpen()) {  // the first name tried: the file is completed once
    Flush();
    try {
      CompleteNewFile(fd_, name, fs_);
    } catch (...) {
      Discard();
      throw;
    }
  }
  if (!TakeNewName(temp_path_, name, fs_)) return false;
  temp_path_.clear();
  return true;
}

void CompleteNewFile(Fd& fd, const std::string& name, FileSystem& fs) {
  if (const int e = SetOutputMode(fs, fd.get(), NewFileMode()); e != 0) RaiseErrno("Cannot write", name, e);
  if (fs.Fsync(fd.get()) != 0) RaiseErrno("Cannot write", name, errno);
  if (fd.Close() != 0) RaiseErrno("Cannot write", name, errno);
}

bool TakeNewName(const std::string& temp_path, const std::string& name, FileSystem& fs) {
  // A hard link never replaces an existing file; where the file system has no hard links, the
  // name is first taken with an exclusive create and the file renamed onto it.
  if (fs.Link(temp_path, name) != 0) {
    const int err = errno;
    if (err == EEXIST) return false;
    if (err != EPERM && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS) RaiseErrno("Cannot write", name, err);
    // An abrupt end finds the name free or holding the whole file, never the empty reservation: one
    // on another thread waits for the two calls, one on this thread comes once they are done.
    EndAfterThisStep aplazar;
    TempFileStep paso;
    Fd reservado(fs, fs.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!reservado.IsOpen()) {
      if (errno == EEXIST) return false;
      RaiseErrno("Cannot write", name, errno);
    }
    reservado.Reset();
    if (fs.Rename(temp_path, name) != 0) {
      const int e = errno;
      fs.Unlink(name);
      RaiseErrno("Cannot write", name, e);
    }
  } else {
    fs.Unlink(temp_path);
  }
  DropTempFile(temp_path);
  FlushFolderOf(name, fs);
  return true;
}

void AtomicFile::ProveWritable() {
  if (!fd_.IsOpen() || !buffer_.empty()) Raise(kErrInvalidCall, "A file is proved writable before it is written: '" + final_path_ + "'");
  errno = 0;
  if (fs_.Write(fd_.get(), "", 1) != 1) RaiseErrno("Cannot write", final_path_, errno != 0 ? errno : ENOSPC);
  if (fs_.Truncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0) RaiseErrno("Cannot write", final_path_, errno);
}

void AtomicFile::Discard() {
  buffer_.Clear();
  fd_.Reset();
  if (!temp_path_.empty()) {
    fs_.Unlink(temp_path_);
    DropTempFile(temp_path_);
    temp_path_.clear();
  }
}

// --- temporary files ------------------------------------------------------------------------------

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  if (t && *t && IsDirectory(t)) return t;
  return "/tmp";
}

std::string CreateTempFile(std::string_view prefix, std::string_view suffix, const std::string& folder,
                           FileSystem& fs) {
  std::string name;
  Fd fd(fs, CreateOpenTempFile(name, prefix, suffix, folder, fs));
  // The file exists only once it is closed whole: a failure removes it.
  if (fd.Close() != 0) {
    int e = errno;
    fs.Unlink(name);
    DropTempFile(name);
    RaiseErrno("Cannot create a temporary file in", folder.empty() ? TempFolder() : folder, e);
  }
  return name;
}

int CreateOpenTempFile(std::string& path, std::string_view prefix, std::string_view suffix, const std::string& folder,
                       FileSystem& fs) {
  const std::string where = folder.empty() ? TempFolder() : folder;
  std::string name = JoinPath(where, std::string(prefix) + std::string(kTempLetters) + std::string(suffix));
  Fd fd(fs, MakeListedTempFile(name, name.size() - suffix.size() - kTempLetters.size(), fs));
  if (!fd.IsOpen()) RaiseErrno("Cannot create a temporary file in", where, errno);
  if (fs.Chmod(fd.get(), 0600) != 0) {
    int e = errno;
    fd.Reset();
    fs.Unlink(name);
    DropTempFile(name);
    RaiseErrno("Cannot create a temporary file in", where, e);
  }
  path = std::move(name);
  return fd.Release();
}

// --- ExclusiveFile ----------------------------------------------------------------------------------

ExclusiveFile::~ExclusiveFile() { Close(); }

ExclusiveFile::Result ExclusiveFile::Open(const std::string& path) {
  Close();
  error_.clear();
  errno_ = 0;
  auto failed = [&](int err, Result r) {
    errno_ = err;
    error_ = SystemErrorText(err);
    return r;
  };
  // Only a regular file is opened: a FIFO could block us, a device act on being opened.
  struct stat st;
  const bool existing = fs_->Lstat(path, &st) == 0;
  if (!existing && errno != ENOENT) return failed(errno, Result::Failed);
  if (existing && !S_ISREG(st.st_mode)) {
    errno_ = EINVAL;
    error_ = "not a regular file";
    return Result::NameUnusable;
  }
  // A link planted under the name is never followed: it could make us empty another file. O_NONBLOCK
  // keeps a FIFO put there since the look above from blocking the open.
  Fd fd(*fs_, fs_->Open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!fd.IsOpen()) {
    const int e = errno;
    // Something other than a file now stands under the name, or the existing file refuses us.
    const bool this_name = e == ELOOP || e == EISDIR || e == ENXIO || e == ETXTBSY || e == EWOULDBLOCK ||
                           (existing && (e == EACCES || e == EPERM));
    return failed(e, this_name ? Result::NameUnusable : Result::Failed);
  }
  struct stat kind;
  if (fs_->Fstat(fd.get(), &kind) != 0) return failed(errno, Result::Failed);
  if (!S_ISREG(kind.st_mode)) {
    errno_ = EINVAL;
    error_ = "not a regular file";
    return Result::NameUnusable;
  }
  if (fs_->Lock(fd.get()) != 0) {
    const int e = errno;
    if (e == EAGAIN || e == EACCES) return Result::HeldByOther;
    return failed(e, Result::Failed);
  }
  struct stat named;
  if (fs_->Lstat(path, &named) != 0 || kind.st_dev != named.st_dev || kind.st_ino != named.st_ino) {
    // The name was removed or replaced between the open and the lock: another owner has it now.
    return Result::HeldByOther;
  }
  if (fs_->Truncate(fd.get(), 0) != 0) return failed(errno, Result::Failed);
  fd_ = std::move(fd);
  path_ = path;
  return Result::Ok;
}

bool ExclusiveFile::DeleteAndClose() {
  if (!fd_.IsOpen()) return false;
  const bool ok = NameHoldsOpenFile(path_, fd_.get(), *fs_) && fs_->Unlink(path_) == 0;
  Close();
  return ok;
}

void ExclusiveFile::Close() {
  fd_.Reset();
  path_.clear();
}

}  // namespace plat
