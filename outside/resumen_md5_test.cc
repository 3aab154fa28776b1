/*
 * Checks text mode and file mode against the same expected digests, then that a file that cannot
 * be opened gives an error and no digest.
 */
#include "outside/resumen_md5.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.h"

namespace outside {
namespace {

TEST(ResumenMD5, TextsAndFilesGiveTheirRFC1321Digest) {
  struct Caso {
    std::string texto, resumen;
  } casos[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {std::string(100000, 'a') + "\r\n\xD1", ""},  // a file longer than one read
  };
  clsResumenMD5 texto;
  ASSERT_TRUE(texto.booCalcularResumen(casos[3].texto));
  // The long text's expected digest comes from text mode, so its file case tests that reading in
  // pieces changes nothing.
  casos[3].resumen = texto.strResumen();
  const std::string ruta = plat::CreateTempFile("md5_test_");
  for (const Caso& c : casos) {
    clsResumenMD5 m;
    ASSERT_TRUE(m.booCalcularResumen(c.texto));
    EXPECT_EQ(m.strResumen(), c.resumen);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << c.texto;
    // Reusing m also shows that the second digest replaces the first.
    m.booModoFichero(true);
    ASSERT_TRUE(m.booCalcularResumen(ruta));
    EXPECT_EQ(m.strResumen(), c.resumen);
  }
  EXPECT_EQ(casos[3].resumen.size(), 32u);
  EXPECT_NE(casos[3].resumen, casos[0].resumen);
  plat::DeleteRegularFile(ruta);
  clsResumenMD5 m;
  m.booModoFichero(true);
  EXPECT_FALSE(m.booCalcularResumen(ruta));
  EXPECT_EQ(m.strResumen(), "");
  EXPECT_FALSE(m.strError().empty());
}

}  // namespace
}  // namespace outside
