#include "platform/temp_spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

TempSpool::Range Save(TempSpool& spool, const std::string& bytes) {
  const TempSpool::Range r{spool.End(), static_cast<int64_t>(bytes.size())};
  spool.Write(bytes);
  return r;
}

// The file is private, listed for an abrupt end, and gone with the spool; its ranges read back what
// was written, across the buffer and in pieces of any size.
TEST(TempSpool, KeepsRangesPrivatelyAndLeavesNothingBehind) {
  CarpetaTemporal dir;
  const size_t listed = ListedTempFiles();
  std::string path;
  {
    TempSpool spool("ZQJ", dir.ruta());
    path = spool.Path();
    EXPECT_EQ(FileNameOf(path).substr(0, 3), "ZQJ");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ListedTempFiles(), listed + 1);

    const std::string big(700 * 1024, 'b');  // more than the buffer: written past it
    const auto a = Save(spool, "uno\r\n"), empty = Save(spool, ""), b = Save(spool, big), c = Save(spool, "tres\r\n");
    EXPECT_EQ(spool.End(), static_cast<int64_t>(5 + big.size() + 6));
    EXPECT_EQ(spool.ReadText(c), "tres\r\n");
    EXPECT_EQ(spool.ReadText(a), "uno\r\n");
    EXPECT_EQ(spool.ReadText(empty), "");
    std::string bytewise;
    spool.Read(c, [&](std::string_view p) {
      EXPECT_EQ(p.size(), 1u);
      bytewise.append(p);
      return true;
    }, 1);
    EXPECT_EQ(bytewise, "tres\r\n");
    for (const size_t piece : {size_t{4096}, TempSpool::kPiece}) {
      std::string got;
      size_t largest = 0;
      spool.Read(b, [&](std::string_view p) {
        got.append(p);
        largest = std::max(largest, p.size());
        return true;
      }, piece);
      EXPECT_EQ(got, big) << piece;
      EXPECT_LE(largest, piece);
    }
    int pieces = 0;
    spool.Read(b, [&](std::string_view) { return ++pieces < 2; }, 4096);
    EXPECT_EQ(pieces, 2) << "a piece that answers false ends the read";
    EXPECT_EQ(ReadWholeFile(path), "uno\r\n" + big + "tres\r\n");
  }
  EXPECT_TRUE(NamesIn(dir.ruta()).empty());
  EXPECT_EQ(ListedTempFiles(), listed);
}

// A spool made with a smaller buffer hands its bytes to the system once they pass that buffer.
TEST(TempSpool, GathersAsManyBytesAsItsBufferHolds) {
  CarpetaTemporal dir;
  TempSpool spool("TST", dir.ruta(), CurrentFileSystem(), 1000);
  const auto a = Save(spool, std::string(999, 'a'));
  EXPECT_EQ(ReadWholeFile(spool.Path()), "");
  const auto b = Save(spool, "bb");
  EXPECT_EQ(ReadWholeFile(spool.Path()), std::string(999, 'a'));
  const auto c = Save(spool, std::string(1000, 'c'));  // the buffer's size or more: written at once
  EXPECT_EQ(ReadWholeFile(spool.Path()), std::string(999, 'a') + "bb" + std::string(1000, 'c'));
  EXPECT_EQ(spool.ReadText(a) + spool.ReadText(b) + spool.ReadText(c), ReadWholeFile(spool.Path()));
}

// Reads and writes taking turns, ranges read in any order, across what an earlier read held: each
// range reads back exactly its bytes.
TEST(TempSpool, ReadsStayRightAsTheSpoolGrows) {
  CarpetaTemporal dir;
  TempSpool spool("TST", dir.ruta());
  std::vector<std::pair<TempSpool::Range, std::string>> saved;
  for (int i = 0; i < 3000; ++i) {
    const std::string bytes = std::string(static_cast<size_t>(i % 700), static_cast<char>('a' + i % 26)) + "\r\n";
    saved.emplace_back(Save(spool, bytes), bytes);
    if (i % 97 == 0) {
      const auto& [range, bytes_then] = saved[static_cast<size_t>(i / 2)];
      EXPECT_EQ(spool.ReadText(range), bytes_then);
    }
  }
  for (size_t k = saved.size(); k-- > 0;) ASSERT_EQ(spool.ReadText(saved[k].first), saved[k].second) << k;
  for (size_t k = 0; k < saved.size(); ++k) ASSERT_EQ(spool.ReadText(saved[k].first), saved[k].second) << k;
  const TempSpool::Range all{0, spool.End()};
  std::string whole;
  for (const auto& [r, bytes] : saved) whole += bytes;
  EXPECT_EQ(spool.ReadText(all), whole);
}

TEST(TempSpool, ARangeBeyondWhatWasWrittenIsRefused) {
  CarpetaTemporal dir;
  TempSpool spool("TST", dir.ruta());
  const auto r = Save(spool, "abc");
  const TempSpool::Range bad[] = {{0, 4}, {3, 1}, {-1, 2}, {1, -1}};
  for (const auto& range : bad) {
    EXPECT_THROW(spool.ReadText(range), Failure) << range.offset << "+" << range.length;
    EXPECT_THROW(spool.Lines(range), Failure) << range.offset << "+" << range.length;
  }
  EXPECT_EQ(spool.ReadText(r), "abc");
}

// A name that no longer names the spool's file is left alone.
TEST(TempSpool, AFilePutUnderItsNameIsNotRemoved) {
  CarpetaTemporal dir;
  std::string path;
  {
    TempSpool spool("TST", dir.ruta());
    path = spool.Path();
    DeleteRegularFile(path);
    WriteWholeFile(path, "someone else's");
  }
  EXPECT_EQ(ReadWholeFile(path), "someone else's");
}

// A write that fails (a full medium) leaves the spool unusable: nothing later is taken for whole.
TEST(TempSpool, AFailedWriteFailsEveryLaterUse) {
  struct Case {
    const char* name;
    size_t first;  // bytes written before the flush
  } cases[] = {{"in the buffer", 100}, {"past the buffer", 600 * 1024}};
  for (const Case& c : cases) {
    CarpetaTemporal dir;
    FaultyFileSystem fs;
    fs.FullAfter(10);
    {
      TempSpool spool("TST", dir.ruta(), fs);
      const std::string bytes(c.first, 'x');
      try {
        spool.Write(bytes);
        spool.Flush();
        ADD_FAILURE() << c.name << ": no failure raised";
      } catch (const Failure& e) {
        EXPECT_EQ(e.system_error(), ENOSPC) << c.name;
      }
      EXPECT_TRUE(spool.Failed()) << c.name;
      EXPECT_THROW(spool.Write("y"), Failure) << c.name;
      EXPECT_THROW(spool.WriteLine("y"), Failure) << c.name;
      EXPECT_THROW(spool.Flush(), Failure) << c.name;
      EXPECT_THROW(spool.ReadText({0, 1}), Failure) << c.name;
    }
    EXPECT_TRUE(NamesIn(dir.ruta()).empty()) << c.name;
    EXPECT_EQ(fs.OpenCount(), 0u) << c.name;
  }
}

// Taking bytes back drops them from the buffer, from the file and from what an earlier read holds:
// the next writes take their place and every range reads back what was written last.
TEST(TempSpool, TakesItsLastBytesBack) {
  struct Case {
    const char* name;
    size_t kept, dropped;  // bytes before the take-back point, bytes after it
    bool read_first;       // everything was read (and held) before the take-back
  } cases[] = {{"in the buffer", 1000, 500, false},
               {"nothing", 1000, 0, true},
               {"on the file", 1000, 600 * 1024, true},
               {"the point at the file's end, the rest buffered", 300 * 1024, 1000, false},
               {"everything", 0, 600 * 1024, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarpetaTemporal dir;
    TempSpool spool("TST", dir.ruta());
    const std::string kept(c.kept, 'k');
    std::string dropped(c.dropped, 'd');
    for (size_t i = 0; i < dropped.size(); i += 4093) dropped[i] = 'x';  // a piece out of place shows
    const auto k = Save(spool, kept);
    const auto d = Save(spool, dropped);
    if (c.read_first) {
      EXPECT_EQ(spool.ReadText({0, spool.End()}), kept + dropped);
    }
    spool.TakeBack(k.end());
    EXPECT_EQ(spool.End(), k.end());
    EXPECT_THROW(spool.ReadText(d.length ? d : TempSpool::Range{0, k.end() + 1}), Failure);
    const std::string after = "after\r\n" + std::string(70000, 'a');
    const auto a = Save(spool, after);
    EXPECT_EQ(a.offset, k.end());
    EXPECT_EQ(spool.ReadText(k), kept);
    EXPECT_EQ(spool.ReadText(a), after);
    EXPECT_EQ(ReadWholeFile(spool.Path()), kept + after);
  }
}

// A take-back outside what was written changes nothing; one after a failed write, or one the file
// refuses, leaves the spool failed.
TEST(TempSpool, ATakeBackThatCannotBeDoneIsRefused) {
  CarpetaTemporal dir;
  {
    TempSpool spool("TST", dir.ruta());
    Save(spool, "abc");
    for (const int64_t bad : {int64_t{-1}, int64_t{4}}) EXPECT_THROW(spool.TakeBack(bad), Failure) << bad;
    EXPECT_FALSE(spool.Failed());
    EXPECT_EQ(spool.ReadText({0, 3}), "abc");
  }
  {
    FaultyFileSystem fs;
    TempSpool spool("TST", dir.ruta(), fs);
    Save(spool, std::string(300 * 1024, 'x'));  // past the buffer: on the file
    fs.Fail(FaultyFileSystem::Op::Truncate, 1, EIO);
    try {
      spool.TakeBack(10);
      ADD_FAILURE() << "cut back";
    } catch (const Failure& e) {
      EXPECT_EQ(e.system_error(), EIO);
    }
    EXPECT_TRUE(spool.Failed());
    EXPECT_THROW(spool.ReadText({0, 10}), Failure);
    EXPECT_THROW(spool.Write("y"), Failure);
  }
  {
    FaultyFileSystem fs;
    TempSpool spool("TST", dir.ruta(), fs);
    Save(spool, "abc");
    spool.Flush();
    fs.FullAfter(0);
    spool.Write("def");
    EXPECT_THROW(spool.Flush(), Failure);
    EXPECT_THROW(spool.TakeBack(3), Failure) << "a failed spool stays failed";
    EXPECT_TRUE(spool.Failed());
    EXPECT_THROW(spool.ReadText({0, 3}), Failure);
  }
  EXPECT_TRUE(NamesIn(dir.ruta()).empty());
}

// A spool handed over is its new name's file: still listed for an abrupt end under that name, no
// longer removed by the spool, readable, and closed to writes. A rename that fails leaves the spool
// as it was, still removing its own file.
TEST(TempSpool, HandsItsFileOverToAnotherName) {
  CarpetaTemporal dir;
  const std::string destino = dir.Ruta("destino.tmp");
  const size_t listed = ListedTempFiles();
  {
    TempSpool spool("TST", dir.ruta());
    const std::string propio = spool.Path();
    WriteWholeFile(destino, "old");
    const auto a = Save(spool, "uno\r\n"), b = Save(spool, "dos\r\n");  // still buffered
    ASSERT_TRUE(spool.HandOver(destino));
    EXPECT_EQ(ReadWholeFile(destino), "uno\r\ndos\r\n");
    EXPECT_FALSE(PathExists(propio));
    EXPECT_EQ(spool.Path(), destino);
    EXPECT_EQ(ListedTempFiles(), listed + 1);
    EXPECT_EQ(spool.ReadText(b) + spool.ReadText(a), "dos\r\nuno\r\n");
    EXPECT_THROW(spool.Write("tres\r\n"), Failure);
    EXPECT_THROW(spool.WriteLine("tres"), Failure);
    EXPECT_THROW(spool.TakeBack(0), Failure);
    EXPECT_FALSE(spool.HandOver(dir.Ruta("otro.tmp")));
  }
  EXPECT_EQ(ReadWholeFile(destino), "uno\r\ndos\r\n");
  DeleteRegularFile(destino);
  EXPECT_EQ(ListedTempFiles(), listed);

  FaultyFileSystem fs;
  fs.Fail(FaultyFileSystem::Op::Rename, 1, EXDEV);
  {
    TempSpool spool("TST", dir.ruta(), fs);
    const auto a = Save(spool, "uno\r\n");
    EXPECT_FALSE(spool.HandOver(destino));
    EXPECT_FALSE(PathExists(destino));
    Save(spool, "dos\r\n");
    EXPECT_EQ(spool.ReadText({0, spool.End()}), "uno\r\ndos\r\n");
    EXPECT_EQ(ReadWholeFile(spool.Path()), "uno\r\ndos\r\n");
    EXPECT_EQ(spool.ReadText(a), "uno\r\n");
  }
  EXPECT_TRUE(NamesIn(dir.ruta()).empty());
  DropTempFile(destino);  // listed by the failed hand-over, as its owner would have listed it
  EXPECT_EQ(ListedTempFiles(), listed);
}

// Whether the new name holds a file or not, and whether the file system can swap two files or the
// spool falls back to a rename, the spool's bytes end under the new name, and nothing else is left
// in the folder: neither the spool's old name nor what the new name held.
TEST(TempSpool, TakesANameThatHoldsAFileOrNone) {
  struct Caso {
    const char* nombre;
    bool ocupado;        // the new name holds a file before the hand-over
    int fallo_cambio;    // the swap fails with this (0: it does not fail)
  };
  const Caso casos[] = {
      {"over a file", true, 0},
      {"onto a free name", false, 0},
      {"over a file, no swap possible", true, EINVAL},
      {"over a file, swaps unknown", true, ENOSYS},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CarpetaTemporal dir;
    const std::string destino = dir.Ruta("destino.tmp");
    if (c.ocupado) WriteWholeFile(destino, "old");
    const size_t listed = ListedTempFiles();
    FaultyFileSystem fs;
    if (c.fallo_cambio != 0) fs.Fail(FaultyFileSystem::Op::Rename, 1, c.fallo_cambio);
    {
      TempSpool spool("TST", dir.ruta(), fs);
      Save(spool, "uno\r\n");
      ASSERT_TRUE(spool.HandOver(destino));
      EXPECT_EQ(spool.ReadText({0, spool.End()}), "uno\r\n");
      EXPECT_EQ(NamesIn(dir.ruta()), std::vector<std::string>{"destino.tmp"});
      EXPECT_EQ(ListedTempFiles(), listed + 1);
    }
    EXPECT_EQ(ReadWholeFile(destino), "uno\r\n");
    DropTempFile(destino);
    EXPECT_EQ(ListedTempFiles(), listed);
  }
}

TEST(TempSpool, ItsFolderMustTakeAFile) {
  CarpetaTemporal dir;
  EXPECT_THROW(TempSpool("TST", dir.Ruta("missing")), Failure);
  FaultyFileSystem fs;
  fs.Fail(FaultyFileSystem::Op::MakeTemp, 1, EROFS);
  try {
    TempSpool spool("TST", dir.ruta(), fs);
    ADD_FAILURE() << "made";
  } catch (const Failure& e) {
    EXPECT_EQ(e.system_error(), EROFS);
  }
  EXPECT_TRUE(NamesIn(dir.ruta()).empty());
}

// The lines of a range end where the range ends, whatever follows it, and end at CR LF, CR or LF as
// in a whole file.
TEST(TempSpool, TheLinesOfARangeStayInsideIt) {
  CarpetaTemporal dir;
  TempSpool spool("TST", dir.ruta());
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "linea " + std::to_string(i) + "\r\n";  // past one read
  Save(spool, "antes\r\n");
  const auto a = Save(spool, "uno\r\ndos\rtres\n\r\ncuatro");
  const auto b = Save(spool, many);
  Save(spool, "despues\r\n");
  const auto lines = [&](TempSpool::Range r) {
    std::vector<std::string> out;
    const auto reader = spool.Lines(r);
    for (std::string l; reader->Next(l);) out.push_back(l);
    return out;
  };
  EXPECT_EQ(lines(a), (std::vector<std::string>{"uno", "dos", "tres", "", "cuatro"}));
  const auto all = lines(b);
  ASSERT_EQ(all.size(), 20000u);
  EXPECT_EQ(all.front(), "linea 0");
  EXPECT_EQ(all.back(), "linea 19999");
  EXPECT_TRUE(lines({a.offset, 0}).empty());
  EXPECT_EQ(lines({a.offset, 4}), (std::vector<std::string>{"uno"}));  // "uno\r": the CR ends the range
}

}  // namespace
}  // namespace plat
