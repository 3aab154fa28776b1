#include "platform/arena.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace plat {
namespace {

struct Way {
  const char* name;
  bool ahead, mapped;
};
constexpr Way kWays[] = {
    {"mapped, made ready ahead", true, true},
    {"mapped, made when needed", false, true},
    {"from the heap, made ready ahead", true, false},
    {"from the heap, made when needed", false, false},
};

// Pieces of every size and alignment, taken in order, lie apart (what is written into one stays
// there), each on its alignment, in blocks of the sizes asked for; released whole, the arena starts
// again from a first block. Alike whichever way its blocks are made.
TEST(Arena, PiecesLieApartAlignedInBlocksReleasedWhole) {
  struct Piece {
    size_t bytes, align;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;  // repeated `veces` times
    int veces;
    size_t blocks, reserved;
  } cases[] = {
      // 4 of 1,000 fill the first block of 4,096, then 8 a block of 8,192: 1 + 96 / 8 blocks.
      {"pieces of 1,000", {{1000, 8}}, 100, 13, 4096 + 12 * 8192},
      // 64 bytes a round with their alignments: the first block holds 63 rounds and some, a later one 128.
      {"mixed alignments", {{1, 1}, {2, 2}, {8, 8}, {3, 64}}, 200, 3, 4096 + 2 * 8192},
      {"page-aligned pieces", {{5, 4096}}, 5, 3, 4096 + 2 * 8192},
      // A piece of more than an eighth of a block has one of its own; the others share theirs.
      {"large pieces among small", {{16, 8}, {5000, 8}, {16, 8}}, 3, 4, 4096 + 3 * 8192},
      {"nothing", {}, 0, 0, 0},
  };
  for (const Way& way : kWays) {
    Arena arena(Arena::Sizes{4096, 8192, way.ahead, way.mapped});
    for (int vuelta = 0; vuelta < 2; ++vuelta) {  // before and after a release
      for (const Case& c : cases) {
        const std::string caso = std::string(way.name) + ", " + c.name;
        std::vector<std::pair<unsigned char*, size_t>> tomadas;
        for (int v = 0; v < c.veces; ++v) {
          for (const Piece& piece : c.pieces) {
            auto* p = static_cast<unsigned char*>(arena.Take(piece.bytes, piece.align));
            ASSERT_NE(p, nullptr) << caso;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % piece.align, 0u) << caso;
            std::memset(p, static_cast<int>(tomadas.size() % 251), piece.bytes);
            tomadas.emplace_back(p, piece.bytes);
          }
        }
        for (size_t i = 0; i < tomadas.size(); ++i)
          for (size_t b = 0; b < tomadas[i].second; ++b)
            ASSERT_EQ(tomadas[i].first[b], i % 251) << caso << ": piece " << i << " byte " << b;
        EXPECT_EQ(arena.Blocks(), c.blocks) << caso;
        EXPECT_EQ(arena.Reserved(), c.reserved) << caso;
        arena.Release();
        EXPECT_EQ(arena.Blocks(), 0u) << caso;
        EXPECT_EQ(arena.Reserved(), 0u) << caso;
      }
    }
  }
}

// The pieces after a large one follow those before it in the same block.
TEST(Arena, ALargePieceLeavesTheCurrentBlockGoingOn) {
  for (const Way& way : kWays) {
    Arena arena(Arena::Sizes{4096, 8192, way.ahead, way.mapped});
    auto* antes = static_cast<char*>(arena.Take(24, 8));
    auto* grande = static_cast<char*>(arena.Take(100000, 8));
    auto* despues = static_cast<char*>(arena.Take(24, 8));
    EXPECT_EQ(despues, antes + 24) << way.name;
    EXPECT_TRUE(grande + 100000 <= antes || grande >= antes + 4096) << way.name;
    std::memset(grande, 1, 100000);
    EXPECT_EQ(arena.Reserved(), 4096u + 102400u) << way.name;
  }
}

// A piece larger than any storage that can be had is refused, also one so large that its size in
// whole pages cannot be counted; the arena goes on as before.
TEST(Arena, APieceLargerThanAnyStorageIsRefused) {
  const size_t pagina = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // (Sizes that are refused before any storage is asked for: a sanitizer's allocator would end the
  // test at a request it cannot serve instead of failing it.)
  const size_t tamanos[] = {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - pagina + 2, SIZE_MAX - pagina + 1};
  for (const Way& way : kWays) {
    Arena arena(Arena::Sizes{4096, 8192, way.ahead, way.mapped});
    auto* antes = static_cast<char*>(arena.Take(24, 8));
    for (const size_t bytes : tamanos) {
      EXPECT_THROW((void)arena.Take(bytes, 8), std::bad_alloc) << way.name << ", " << bytes << " bytes";
      EXPECT_EQ(arena.Blocks(), 1u) << way.name << ", " << bytes << " bytes";
    }
    EXPECT_EQ(static_cast<char*>(arena.Take(24, 8)), antes + 24) << way.name;
  }
}

// Whether each page of [p, p + n) is in memory.
std::vector<bool> EnMemoria(const void* p, size_t n) {
  const auto pagina = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t inicio = reinterpret_cast<uintptr_t>(p) / pagina * pagina;
  const size_t paginas = (reinterpret_cast<uintptr_t>(p) + n - inicio + pagina - 1) / pagina;
  std::vector<unsigned char> estado(paginas);
  if (::mincore(reinterpret_cast<void*>(inicio), paginas * pagina, estado.data()) != 0) return {};
  std::vector<bool> en(paginas);
  for (size_t i = 0; i < paginas; ++i) en[i] = (estado[i] & 1) != 0;
  return en;
}

// Once half of a block is taken, the next one is made ready ahead: every page of it is in memory
// before anything is written there. Made when needed instead, its pages come as they are touched.
TEST(Arena, TheNextBlockIsFaultedInAheadOnceHalfOfOneIsTaken) {
  constexpr size_t kBloque = size_t{2} << 20;
  for (const Way& way : kWays) {
    Arena arena(Arena::Sizes{65536, kBloque, way.ahead, way.mapped});
    (void)arena.Take(30000, 8);
    EXPECT_FALSE(arena.ReadyAhead()) << way.name << ": before half of the first block";
    (void)arena.Take(10000, 8);
    EXPECT_EQ(arena.ReadyAhead(), way.ahead) << way.name;
    (void)arena.Take(25000, 8);  // the first block's end
    auto* siguiente = static_cast<char*>(arena.Take(kBloque / 8, 8));
    EXPECT_EQ(arena.Blocks(), 2u) << way.name;
    EXPECT_FALSE(arena.ReadyAhead()) << way.name << ": the block made ready was taken";
    const std::vector<bool> en = EnMemoria(siguiente, kBloque);
    ASSERT_FALSE(en.empty()) << way.name;
    if (way.ahead) {
      EXPECT_EQ(std::vector<bool>(en.size(), true), en) << way.name;
    }
    std::memset(siguiente, 2, kBloque / 8);
  }
}

}  // namespace
}  // namespace plat
