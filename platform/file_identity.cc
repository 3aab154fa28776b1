/*
 * Tells whether paths and descriptors mean the same file, by device and inode numbers or by
 * resolved path, and lists the files the running program is loaded from. ResolvedPath gives the
 * common form that NamesSameFile and IsInsideFolder compare. It also takes names that do not exist
 * yet, so a path can be compared before its file is made.
 */
#include "platform/file_identity.h"

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"

namespace plat {
namespace {

std::optional<std::string> RealPath(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return std::nullopt;
  std::string out(r);
  std::free(r);
  return out;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

bool NameHoldsOpenFile(const std::string& path, int fd, FileSystem& fs) {
  struct stat held, named;
  return fs.Fstat(fd, &held) == 0 && fs.Lstat(path, &named) == 0 && S_ISREG(named.st_mode) &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string ResolvedPath(const std::string& path) {
  if (path.empty()) return "";
  if (auto r = RealPath(path)) return *r;
  const std::string folder = ParentFolder(path);
  const std::string name = FileNameOf(path);
  // A name that does not exist yet is resolved through its folder. "." and ".." are left out
  // because joining them on would leave the path unresolved.
  if (name != "." && name != "..") {
    if (auto r = RealPath(folder.empty() ? "." : folder)) return JoinPath(*r, name);
  }
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  return p.lexically_normal().string();
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (ResolvedPath(a) == ResolvedPath(b)) return true;
  const auto ia = IdentityOf(a);
  // Catches hard links, whose resolved paths differ; testing ia first keeps two names without an
  // identity from comparing equal.
  return ia && ia == IdentityOf(b);
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::string f = ResolvedPath(folder);
  const std::string p = ResolvedPath(path);
  // The added slash keeps /a/bc from counting as inside /a/b; the root already ends in one.
  if (f != "/") f += "/";
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

bool IsNonRegularEntry(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::vector<std::string> LoadedProgramFiles() {
  std::vector<std::string> files;
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so n alone gives the length.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) files.emplace_back(exe, static_cast<size_t>(n));
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The main program's entry normally has an empty name here, which is why its path is read
        // from /proc/self/exe above.
        if (info->dlpi_name && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &files);
  return files;
}

}  // namespace plat
