/*
 * Computes an MD5 digest as lowercase hex, either of the string passed in or, in file mode, of the
 * file that string names. Each call first clears the previous digest and error, so a failed call
 * leaves an empty digest and a message in error_.
 */
#include "outside/resumen_md5.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace outside {
namespace {

struct CtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

bool clsResumenMD5::booCalcularResumen(const std::string& p_strEntrada) {
  resumen_.clear();
  error_.clear();
  std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
    error_ = "The MD5 digest is not available";
    return false;
  }
  bool ok = true;
  if (!modo_fichero_) {
    ok = EVP_DigestUpdate(ctx.get(), p_strEntrada.data(), p_strEntrada.size()) == 1;
  } else {
    std::ifstream in(p_strEntrada, std::ios::binary);
    if (!in) {
      error_ = "Cannot open '" + p_strEntrada + "' for the digest";
      return false;
    }
    std::vector<char> buf(1 << 16);
    while (ok && in) {
      // The last read may come up short and set failbit, yet its bytes count: 100,003 bytes arrive
      // as 65,536, then 34,467.
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      std::streamsize n = in.gcount();
      if (n > 0) ok = EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n)) == 1;
    }
    // End of file also stops the loop; only badbit means the data is incomplete.
    if (in.bad()) {
      error_ = "Cannot read '" + p_strEntrada + "' for the digest";
      return false;
    }
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!ok || EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) {
    error_ = "The MD5 digest failed";
    return false;
  }
  static const char hex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: 0xD1 gives "d1".
    resumen_ += hex[md[i] >> 4];
    resumen_ += hex[md[i] & 15];
  }
  return true;
}

}  // namespace outside
