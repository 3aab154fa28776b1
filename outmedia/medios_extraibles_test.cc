/*
 * Checks the list of removable mount points against an invented /sys tree and mount table, so that
 * the machine's own disks play no part. The first test must build the tree with the helpers before
 * the call; the second calls with nothing marked removable.
 */
#include "medios_extraibles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace delvasto {
namespace {

// Cutting the path at each slash makes every parent before its child: "/a/b" gives "/a", then
// "/a/b". Results of mkdir are ignored, so folders that already exist do no harm.
void Carpetas(const std::string& ruta) {
  for (size_t i = 1; i <= ruta.size(); ++i)
    if (i == ruta.size() || ruta[i] == '/') ::mkdir(ruta.substr(0, i).c_str(), 0700);
}

void Marca(const std::string& sys, const std::string& carpeta, const char* valor) {
  Carpetas(plat::JoinPath(sys, carpeta));
  plat::WriteWholeFile(plat::JoinPath(sys, carpeta + "/removable"), valor);
}

TEST(MediosExtraibles, RemovableDevicesAndMediaFoldersInMountOrder) {
  CarpetaTemporal tmp;
  const std::string sys = tmp.Ruta("sys");
  Marca(sys, "block/sda", "0\n");
  Marca(sys, "block/sdb", "1\n");
  Marca(sys, "block/sr0", "1\n");
  // A partition lies in the folder of its disk; class/block names it through a link.
  Carpetas(plat::JoinPath(sys, "block/sdb/sdb1"));
  Carpetas(plat::JoinPath(sys, "block/sda/sda2"));
  Carpetas(plat::JoinPath(sys, "class/block"));
  ASSERT_EQ(::symlink("../../block/sdb/sdb1", plat::JoinPath(sys, "class/block/sdb1").c_str()), 0);
  ASSERT_EQ(::symlink("../../block/sda/sda2", plat::JoinPath(sys, "class/block/sda2").c_str()), 0);

  // sda2 leads through its link to a disk marked 0 and is left out; sdb1 leads to one marked 1,
  // its \040 must come back as a space. sda3 has no entry in the tree and counts only for lying
  // under /media, while /media itself is not listed.
  const std::string tabla =
      "proc /proc proc rw,nosuid 0 0\n"
      "/dev/sda2 / ext4 rw,relatime 0 0\n"
      "/dev/sdb1 /mnt/usb\\040stick vfat rw 0 0\n"
      "/dev/sr0 /mnt/cdrom iso9660 ro 0 0\n"
      "/dev/sda3 /media/datos ext4 rw 0 0\n"
      "tmpfs /run/media/ana/TMP tmpfs rw 0 0\n"
      "/dev/sdb1 /mnt/usb\\040stick vfat rw 0 0\n"
      "tmpfs /media tmpfs rw 0 0\n"
      "/dev/sdc1 /srv ext4 rw 0 0\n"
      "\n";
  EXPECT_EQ(MediosExtraibles(tabla, sys), (std::vector<std::string>{"/mnt/usb stick", "/mnt/cdrom", "/media/datos",
                                                                    "/run/media/ana/TMP"}));
}

TEST(MediosExtraibles, NothingWhenNothingIsRemovable) {
  CarpetaTemporal tmp;
  EXPECT_TRUE(MediosExtraibles("/dev/sda1 / ext4 rw 0 0\nbroken-line\n", tmp.Ruta("sys")).empty());
  EXPECT_TRUE(MediosExtraibles("", tmp.Ruta("sys")).empty());
}

}  // namespace
}  // namespace delvasto
