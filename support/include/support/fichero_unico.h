// clsFicheroUnico: claims a numbered file, prefix + zero-padded code + extension, in a folder, by
// creating it and holding it with every kind of sharing refused, so that no other object or
// process claims the same code while this object lives. The claim moves on to the next code when a
// file is held by another owner or when its name cannot serve (a folder, a link or a FIFO under it,
// an existing file that refuses us); a failure that every name of the folder would share (a folder
// that cannot be written, a full medium, a name too long) ends it at once. The file is deleted only
// while this object still holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/value.h"

namespace brindolf {

inline constexpr const char* kClsidFicheroUnico = "127AAE21-7CF6-4335-897B-F757D5D27748";
inline constexpr const char* kIidFicheroUnico = "5615C814-EBED-4A2F-B66C-77B42380D834";

class clsFicheroUnico {
 public:
  // The file is claimed through `fs` (tests put failures in its way).
  explicit clsFicheroUnico(plat::FileSystem& fs = plat::CurrentFileSystem()) : fichero_(fs) {}
  ~clsFicheroUnico();
  clsFicheroUnico(const clsFicheroUnico&) = delete;
  clsFicheroUnico& operator=(const clsFicheroUnico&) = delete;

  std::string strPrefijo() const { return strPrefijo_; }
  void strPrefijo(std::string p_strPrefijo) { strPrefijo_ = std::move(p_strPrefijo); }
  // Length of prefix plus code (the extension not counted).
  int16_t intLongitud() const { return intLongitud_; }
  void intLongitud(int16_t p_intLongitud) { intLongitud_ = p_intLongitud; }
  bool booAbierto() const { return booAbierto_; }
  // "txt" and ".txt" give ".txt"; blank, "." and a text with a further "." change nothing.
  void strFileExt(const std::string& p_strFileExt);
  std::string strFileExt() const { return strFileExt_; }
  // Ignored when blank; otherwise the folder trimmed, ending in "/" (strAddBS).
  void strPath(const std::string& p_strPath);
  std::string strPath() const { return strPath_; }
  std::string strFileName() const { return strFileName_; }
  std::string strCodigo() const { return strCodigo_; }

  // Claims the first free code from p_intCodigoInicio (0 when missing) and returns the full path
  // of its file; "" when none can be claimed, when a file is already open, or on a bad argument
  // (the arguments stored before it stay stored).
  std::string strCrear(const std::optional<plat::Value>& p_strPath = std::nullopt,
                       const std::optional<plat::Value>& p_strPrefijo = std::nullopt,
                       const std::optional<plat::Value>& p_intLongitud = std::nullopt,
                       const std::optional<plat::Value>& p_strFileExt = std::nullopt,
                       const std::optional<plat::Value>& p_intCodigoInicio = std::nullopt);
  // Gives up the claim: closes the file, which stays on disk. True when a held file was closed.
  bool booCerrar();
  // Deletes the held file while still holding it, then closes it. True when it was deleted. After
  // booCerrar there is no claim any more, and nothing is deleted.
  bool booBorrar();

 private:
  std::string strPrefijo_;
  int16_t intLongitud_ = 0;
  std::string strFileExt_;
  std::string strPath_;
  plat::ExclusiveFile fichero_;
  std::string strCodigo_;
  std::string strFileName_;
  bool booAbierto_ = false;
};

}  // namespace brindolf
