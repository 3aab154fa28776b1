// How a diskette file is cut into volumes, read once: where each volume's lines lie in the file, so
// that a volume is then written as a range of the file instead of line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace delvasto {

// One volume of a diskette file: `lineas` lines taking bytes [desde, desde + bytes) of the file,
// line ends included. `exacto` when every one of its lines ends with CR LF: those bytes are then
// the volume's bytes as they are; otherwise its lines are written again each with CR LF.
struct TramoVolumen {
  int64_t lineas = 0;
  int64_t desde = 0;
  int64_t bytes = 0;
  bool exacto = true;
  bool operator==(const TramoVolumen&) const = default;
};

// How the file is read: in `bloque`-byte reads; a file of at least two `trozo`-byte pieces is read
// by up to `hilos` worker threads at once (one a piece at most), each finding
// the line ends of one piece after another, while the calling thread cuts the volumes from those
// lines in order (without threads, or for a smaller file, the calling thread reads it all itself).
// Either way the cut is the same.
struct RepartoCorte {
  int64_t trozo = 1 << 20;
  size_t bloque = 256 * 1024;
  int hilos = 8;
};

// The volumes of the regular file open as `fd` (read by position from its start; `nombre` names it
// in failures). A line ends at CR LF, CR or LF, as plat::LineReader reads it; a line joins the
// current volume while the volume stays within `max_caracteres` characters (line ends not counted);
// a line longer than that makes a volume of its own. An empty file makes no volume. Raises when the
// file cannot be read.
std::vector<TramoVolumen> CortarVolumenes(int fd, const std::string& nombre, int64_t max_caracteres,
                                          const RepartoCorte& reparto = RepartoCorte());

}  // namespace delvasto
