// clsFicheroTemporal: a new, empty temporary file, made without a race between naming and creating
// it (mode 0600, it may hold tax identifiers and amounts). The object owns the name only: the file
// stays on disk when the object ends and is deleted by Borrar or by the user of the name. Borrar
// and booReCrear act only on the very file the object made: a name that now names another file is
// left alone, and a deleted file is never made again under its old name. While it holds a name the
// object keeps the file open for reading, so that the file's identity cannot pass to another file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/fd.h"
#include "platform/file_system.h"
#include "platform/value.h"

namespace brindolf {

inline constexpr const char* kClsidFicheroTemporal = "12C6F087-4C7D-49F5-B810-252971C6EB61";
inline constexpr const char* kIidFicheroTemporal = "CF313205-F4BD-40FA-8ECB-6CC2DCC2930E";

class clsFicheroTemporal {
 public:
  // The files are made, emptied and deleted through `fs` (tests put failures in its way).
  explicit clsFicheroTemporal(plat::FileSystem& fs = plat::CurrentFileSystem());
  ~clsFicheroTemporal();
  clsFicheroTemporal(const clsFicheroTemporal&) = delete;
  clsFicheroTemporal& operator=(const clsFicheroTemporal&) = delete;

  // Deletes the held file (a failure is ignored) and forgets its name.
  void Borrar();
  bool booCreado() const { return booCreado_; }
  // Empties the held file; false when no name is held or the file is gone or is no longer the one
  // this object made.
  bool booReCrear();
  // Makes a new empty file in strPath (set by the first call: p_strPath, else the temporary folder)
  // named prefix (at most three characters; "_$$" when missing) and a unique part, and returns its
  // full path; "" on failure. A non-zero p_intIndice only forms the name prefix + hexadecimal
  // index + ".TMP" and creates nothing. An earlier file stays on disk.
  std::string strCrear(const std::string& p_strPath = "", const std::optional<plat::Value>& p_strPrefijo = std::nullopt,
                       const std::optional<plat::Value>& p_intIndice = std::nullopt);
  // Why the last strCrear gave "" (the system's reason), else "".
  const std::string& strError() const { return strError_; }
  std::string strNF_Temporal() const { return booCreado_ ? strNF_Temporal_ : ""; }
  void strPath(const std::string& p_strPath) { strPath_ = p_strPath; }
  std::string strPath() const { return strPath_; }

 private:
  void Reiniciar();
  // Whether the held name still names the file this object made.
  bool EsElMismo() const;

  plat::FileSystem& fs_;
  std::string strNF_Temporal_;
  bool booCreado_ = false;
  std::string strPath_;
  std::string strError_;
  plat::Fd fd_;  // the file this object made, while it holds its name

};

}  // namespace brindolf
