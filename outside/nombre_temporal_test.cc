/*
 * Checks that two live instances hold different, initially empty files, and that both paths are
 * gone after the scope ends.
 */
#include "outside/nombre_temporal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"

namespace outside {
namespace {

TEST(NombreTemporal, EachInstanceOwnsAPrivateFileUntilReleased) {
  std::string a, b;
  {
    clsNombreTemporal n1, n2;
    a = n1.strNombreFichero();
    b = n2.strNombreFichero();
    EXPECT_NE(a, b);
    ASSERT_TRUE(plat::IsRegularFile(a));
    EXPECT_EQ(plat::FileSize(a), 0);
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    // Mode 0600: only the owner may read or write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    plat::AppendToFile(a, "data\r\n");
    // Four letters plus CR and LF, stored untranslated.
    EXPECT_EQ(plat::FileSize(a), 6);
    plat::DeleteRegularFile(b);  // a file already gone is no trouble at release
  }
  EXPECT_FALSE(plat::PathExists(a));
  EXPECT_FALSE(plat::PathExists(b));
}

}  // namespace
}  // namespace outside
