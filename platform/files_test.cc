#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "platform/temp_registry.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

TEST(LineReader, SplitsAtCrLfCrAndLfAndCountsBytes) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("l.txt");
  WriteWholeFile(p, "a\r\nb\rc\n\nd\r");
  LineReader r(p);
  std::vector<std::string> lines;
  std::string line;
  while (r.Next(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(r.BytesRead(), 10);
}

// Lines of every short length (across the blocks of 16 and 32 bytes the search asks at once) and of
// long ones, each with every kind of end, of bytes that differ from CR and LF in one bit only and
// of the other bytes a block's first question takes for candidates (0x08 to 0x0F).
TEST(LineReader, FindsEveryLineEndWhateverItsPlace) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("m.txt");
  const char* finales[] = {"\n", "\r\n", "\r"};  // a CR never followed by a line that begins with LF
  std::string content;
  std::vector<std::string> expected;
  std::vector<size_t> largos;
  for (size_t n = 0; n < 100; ++n) largos.push_back(n);
  for (size_t n : {4095, 4096, 4097, 8191, 8193, 70000}) largos.push_back(n);
  // Lines of bytes near CR and LF, and lines of a data file's plain bytes (read many at a time);
  // the empty lines once only, so that no CR comes before an empty line ended by LF.
  const std::string_view suelos[] = {"\x0C\x0B\x8D\x8A\x0F\x09x\x08\x0E\x1A\x2D", "0193 B12345674 GARCIA\x10\xFF\x80"};
  for (const std::string_view suelo : suelos) {
    for (size_t n : largos) {
      if (n == 0 && suelo != suelos[0]) continue;
      for (const char* fin : finales) {
        std::string linea;
        for (size_t k = 0; k < n; ++k) linea += suelo[k % suelo.size()];
        expected.push_back(linea);
        content += linea + fin;
      }
    }
  }
  WriteWholeFile(p, content);
  EXPECT_EQ(ReadLines(p), expected);
}

TEST(LineReader, LongLinesAndCrAtBufferEdge) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("big.txt");
  std::string content, expected_last(200000, 'x');
  // A CR LF that straddles the 64 KiB read boundary.
  content = std::string(65535, 'a') + "\r\n" + expected_last;
  WriteWholeFile(p, content);
  auto lines = ReadLines(p);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 65535u);
  EXPECT_EQ(lines[1], expected_last);
}

TEST(LineReader, LinesPastTheLimitAreCutAndTheirRestPassedOver) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("l.txt");
  // A long line inside the buffer, one past several buffers ending in a CR LF across a read, then
  // a line of exactly the limit.
  WriteWholeFile(p, "abcdefghijklmno\r\nshort\n" + std::string(200000, 'x') + "\r\n" + "0123456789");
  LineReader r(p);
  r.LimitLineLength(10);
  std::vector<std::pair<std::string, bool>> lines;
  std::string line;
  while (r.Next(line)) lines.emplace_back(line, r.Cut());
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, bool>>{
                       {"abcdefghijk", true}, {"short", false}, {std::string(11, 'x'), true}, {"0123456789", false}}));
  EXPECT_EQ(r.BytesRead(), 17 + 6 + 200002 + 10);
}

TEST(Files, OnlyRegularFilesAreReadAndAFifoNeverBlocks) {
  CarpetaTemporal dir;
  const std::string fifo = dir.Ruta("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a writer, a blocking open of the FIFO would wait for ever.
  EXPECT_THROW(LineReader{fifo}, Failure);
  EXPECT_THROW(ReadWholeFile(fifo), Failure);
  EXPECT_THROW(CopyFileReplacing(fifo, dir.Ruta("copy")), Failure);
  EXPECT_THROW(ReadWholeFile(dir.ruta()), Failure);
  EXPECT_FALSE(PathExists(dir.Ruta("copy")));
}

TEST(Files, AtomicFileLeavesNothingWhenNotCommitted) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("out.txt");
  {
    AtomicFile f(p);
    f.Write("half");
  }
  EXPECT_FALSE(PathExists(p));
  WriteWholeFile(p, "whole");
  EXPECT_EQ(ReadWholeFile(p), "whole");
  EXPECT_THROW(AtomicFile(dir.Ruta("missing/x.txt")), Failure);
  EXPECT_THROW(AtomicFile("/dev/null"), Failure);  // a device is never replaced
  EXPECT_THROW(AtomicFile(dir.ruta()), Failure);
}

// Commit in two halves: flushed to the medium under the temporary name (on one thread), then
// renamed (on another). A flush that fails leaves nothing, and the name is never taken.
TEST(Files, AFileFlushedToTheMediumTakesItsNameOnlyAtCommit) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("vol.001");
  FaultyFileSystem fs;
  {
    AtomicFile f(p, fs);
    f.Write("whole");
    std::thread([&] { f.FlushToMedium(); }).join();
    EXPECT_EQ(fs.Calls(FaultyFileSystem::Op::Fsync), 1);
    EXPECT_FALSE(PathExists(p));
    EXPECT_THROW(f.Write("more"), Failure);
    f.Commit();
    EXPECT_EQ(fs.Calls(FaultyFileSystem::Op::Fsync), 2) << "the file once, then its folder";
  }
  EXPECT_EQ(ReadWholeFile(p), "whole");
  const size_t listed = ListedTempFiles();
  for (FaultyFileSystem::Op op : {FaultyFileSystem::Op::Fsync, FaultyFileSystem::Op::Close}) {
    fs.Fail(op, 1, EIO);
    {
      AtomicFile f(dir.Ruta("vol.002"), fs);
      f.Write("half");
      EXPECT_THROW(f.FlushToMedium(), Failure);
    }
    EXPECT_FALSE(PathExists(dir.Ruta("vol.002")));
    EXPECT_EQ(ListedTempFiles(), listed);
    fs.Fail(op, 0, 0);
  }
  std::vector<std::string> entradas;
  for (const auto& e : std::filesystem::directory_iterator(dir.ruta())) entradas.push_back(e.path().filename().string());
  EXPECT_EQ(entradas, std::vector<std::string>{"vol.001"});
}

TEST(Files, CopyReplacesThroughATemporaryNameAndSkipsTheSameFile) {
  CarpetaTemporal dir;
  const std::string a = dir.Ruta("a"), b = dir.Ruta("b");
  std::string big(300000, 'x');
  big[123456] = '\r';
  WriteWholeFile(a, big);
  WriteWholeFile(b, "old");
  EXPECT_TRUE(CopyFileReplacing(a, b));
  EXPECT_EQ(ReadWholeFile(b), big);
  EXPECT_FALSE(CopyFileReplacing(a, a));
  EXPECT_EQ(ReadWholeFile(a), big);
  EXPECT_THROW(CopyFileReplacing(dir.Ruta("none"), b), Failure);
  EXPECT_EQ(ReadWholeFile(b), big);  // a failed copy leaves the destination as it was
}

TEST(Files, DeleteOnlyRegularFilesAndTempFilesArePrivate) {
  CarpetaTemporal dir;
  EXPECT_NO_THROW(DeleteRegularFile(dir.Ruta("none")));
  EXPECT_THROW(DeleteRegularFile(dir.ruta()), Failure);
  const std::string t = CreateTempFile("kvr", ".tmp", dir.ruta());
  struct stat st;
  ASSERT_EQ(::stat(t.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FileNameOf(t).substr(0, 3), "kvr");
}

TEST(Files, ExclusiveFileRefusesASecondHolder) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("lock.txt");
  WriteWholeFile(p, "old content");
  ExclusiveFile a, b;
  ASSERT_EQ(a.Open(p), ExclusiveFile::Result::Ok);
  EXPECT_EQ(FileSize(p), 0);  // emptied once held
  EXPECT_EQ(b.Open(p), ExclusiveFile::Result::HeldByOther);
  EXPECT_TRUE(a.DeleteAndClose());
  EXPECT_FALSE(PathExists(p));
  EXPECT_EQ(b.Open(dir.Ruta("no/such/folder")), ExclusiveFile::Result::Failed);
  // A link planted under the name is refused, and the file it names is left as it was.
  const std::string victim = dir.Ruta("victim.txt"), link = dir.Ruta("link.txt");
  WriteWholeFile(victim, "someone else's data");
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_EQ(b.Open(link), ExclusiveFile::Result::NameUnusable);
  EXPECT_EQ(ReadWholeFile(victim), "someone else's data");
}

TEST(Files, AReplacedFileKeepsItsMode) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("private.txt");
  WriteWholeFile(p, "one");
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  WriteWholeFile(p, std::string(200000, 'y'));  // more than one buffer's worth
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FileSize(p), 200000);
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The temporary an AtomicFile really makes is told apart from names that only look like one.
TEST(Files, AnAtomicFilesTemporaryNameGivesBackItsFinalName) {
  CarpetaTemporal dir;
  {
    AtomicFile f(dir.Ruta("RC2003.001"));
    const std::set<std::string> names = NamesIn(dir.ruta());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(AtomicFileFinalName(*names.begin()), "RC2003.001") << *names.begin();
  }
  const std::pair<const char*, const char*> cases[] = {
      {".RC2003.tmpAb3xZ9", "RC2003"},
      {".RC2003.tmp", ""},         // no letters
      {".RC2003.tmpAb3xZ", ""},    // five
      {".RC2003.tmpAb3x-9", ""},   // not a letter or digit
      {"RC2003.tmpAb3xZ9", ""},    // not hidden
      {".RC2003.tmqAb3xZ9", ""},
      {".tmpAb3xZ9", ""},
      {".a/b.tmpAb3xZ9", ""},
      {"notas.tmp", ""},
  };
  for (const auto& [name, final_name] : cases) EXPECT_EQ(AtomicFileFinalName(name), final_name) << name;
}

using Op = FaultyFileSystem::Op;

// A failure at any step of a safe write leaves the earlier file as it was, no temporary file and
// no open descriptor, and raises with the system's reason.
TEST(Files, AFailedSafeWriteLeavesTheEarlierFileWhole) {
  struct Fault {
    const char* name;
    Op op;
    int err;
    int64_t room;  // >= 0: a medium that fills up after that many bytes
  } faults[] = {
      {"no temporary file", Op::MakeTemp, ENOSPC, -1},
      {"write fails", Op::Write, EIO, -1},
      {"medium full part-way", Op::Write, 0, 70000},
      {"flush to the medium fails", Op::Fsync, EIO, -1},
      {"mode cannot be set", Op::Chmod, EIO, -1},
      {"close fails", Op::Close, EIO, -1},
      {"rename fails", Op::Rename, EACCES, -1},
  };
  const std::string content(200000, 'n');  // more than one buffer: written in pieces
  struct Writer {
    const char* name;
    std::function<void(const std::string& src, const std::string& dst, FileSystem& fs)> write;
  } writers[] = {
      {"whole-file write", [&](const std::string&, const std::string& dst, FileSystem& fs) { WriteWholeFile(dst, content, fs); }},
      {"copy", [](const std::string& src, const std::string& dst, FileSystem& fs) { CopyFileReplacing(src, dst, fs); }},
  };
  for (const Writer& w : writers) {
    for (const Fault& f : faults) {
      CarpetaTemporal dir;
      const std::string src = dir.Ruta("src.txt"), dst = dir.Ruta("dst.txt");
      WriteWholeFile(src, content);
      WriteWholeFile(dst, "earlier");
      FaultyFileSystem fs;
      if (f.room >= 0) fs.FullAfter(f.room);
      else fs.Fail(f.op, 1, f.err);
      try {
        w.write(src, dst, fs);
        ADD_FAILURE() << w.name << ", " << f.name << ": no failure raised";
      } catch (const Failure& e) {
        EXPECT_EQ(e.system_error(), f.room >= 0 ? ENOSPC : f.err) << w.name << ", " << f.name;
      }
      EXPECT_EQ(ReadWholeFile(dst), "earlier") << w.name << ", " << f.name;
      EXPECT_EQ(NamesIn(dir.ruta()), (std::set<std::string>{"src.txt", "dst.txt"})) << w.name << ", " << f.name;
      EXPECT_EQ(fs.OpenCount(), 0u) << w.name << ", " << f.name;
    }
  }
}

// A medium without permission bits (FAT) refuses a mode with EPERM or keeps none (ENOTSUP): the
// output is still written whole under its name. Any other failure to set the mode fails the write.
TEST(Files, AMediumThatKeepsNoModeStillTakesTheOutput) {
  const std::string content(200000, 'v');
  for (int err : {EPERM, ENOTSUP}) {
    CarpetaTemporal dir;
    const std::string src = dir.Ruta("src.txt"), dst = dir.Ruta("dst.txt"), fresh = dir.Ruta("fresh.txt");
    WriteWholeFile(src, content);
    WriteWholeFile(dst, "earlier");
    FaultyFileSystem fs;
    fs.Fail(Op::Chmod, 1, err);
    WriteWholeFile(fresh, content, fs);  // a new file
    fs.Fail(Op::Chmod, 1, err);
    CopyFileReplacing(src, dst, fs);     // a replaced file
    fs.Fail(Op::Chmod, 1, err);
    AtomicFile numbered(dir.Ruta("base"), fs);
    numbered.Write(content);
    EXPECT_TRUE(numbered.CommitAsNew(dir.Ruta("vol.001"))) << err;
    EXPECT_EQ(ReadWholeFile(fresh), content) << err;
    EXPECT_EQ(ReadWholeFile(dst), content) << err;
    EXPECT_EQ(ReadWholeFile(dir.Ruta("vol.001")), content) << err;
    EXPECT_EQ(NamesIn(dir.ruta()), (std::set<std::string>{"src.txt", "dst.txt", "fresh.txt", "vol.001"})) << err;
    EXPECT_EQ(fs.OpenCount(), 0u) << err;
  }
}

TEST(Files, FailedAppendsAndTemporaryFilesRaise) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, FileSystem& fs)> run;
    Op op;
    int err;
  } cases[] = {
      {"append: open", [](const std::string& d, FileSystem& fs) { AppendToFile(d + "/a.txt", "x", fs); }, Op::Open, EACCES},
      {"append: write", [](const std::string& d, FileSystem& fs) { AppendToFile(d + "/a.txt", "x", fs); }, Op::Write, ENOSPC},
      {"append: close", [](const std::string& d, FileSystem& fs) { AppendToFile(d + "/a.txt", "x", fs); }, Op::Close, EIO},
      {"buffered append: open", [](const std::string& d, FileSystem& fs) { AppendFile f(d + "/a.txt", fs); }, Op::Open, EACCES},
      {"buffered append: write",
       [](const std::string& d, FileSystem& fs) {
         AppendFile f(d + "/a.txt", fs);
         f.Write("x");
         f.Close();
       },
       Op::Write, ENOSPC},
      {"buffered append: close",
       [](const std::string& d, FileSystem& fs) {
         AppendFile f(d + "/a.txt", fs);
         f.Close();
       },
       Op::Close, EIO},
      {"temporary: create", [](const std::string& d, FileSystem& fs) { CreateTempFile("t", ".tmp", d, fs); }, Op::MakeTemp, EMFILE},
      {"temporary: mode", [](const std::string& d, FileSystem& fs) { CreateTempFile("t", ".tmp", d, fs); }, Op::Chmod, EPERM},
      {"temporary: close", [](const std::string& d, FileSystem& fs) { CreateTempFile("t", ".tmp", d, fs); }, Op::Close, EIO},
      {"delete", [](const std::string& d, FileSystem& fs) { DeleteRegularFile(d + "/keep.txt", fs); }, Op::Unlink, EROFS},
  };
  for (const Case& c : cases) {
    CarpetaTemporal dir;
    WriteWholeFile(dir.Ruta("keep.txt"), "k");
    FaultyFileSystem fs;
    fs.Fail(c.op, 1, c.err);
    try {
      c.run(dir.ruta(), fs);
      ADD_FAILURE() << c.name << ": no failure raised";
    } catch (const Failure& e) {
      EXPECT_EQ(e.system_error(), c.err) << c.name;
    }
    // A temporary file that failed is not left behind; nothing else is touched.
    std::set<std::string> names = NamesIn(dir.ruta());
    names.erase("a.txt");  // an append that failed late may have added to its file
    EXPECT_EQ(names, std::set<std::string>{"keep.txt"}) << c.name;
    EXPECT_EQ(ReadWholeFile(dir.Ruta("keep.txt")), "k") << c.name;
    EXPECT_EQ(fs.OpenCount(), 0u) << c.name;
  }
}

TEST(Files, AppendFileGathersWritesUntilFlushedAndIsPrivate) {
  CarpetaTemporal dir;
  const std::string p = dir.Ruta("a.tmp");
  WriteWholeFile(dir.Ruta("otro"), "x");
  {
    AppendFile f(p);
    f.Write("uno\r\n");
    EXPECT_EQ(ReadWholeFile(p), "");  // gathered, not yet written
    f.Flush();
    EXPECT_EQ(ReadWholeFile(p), "uno\r\n");
    f.Write(std::string(100000, 'z'));  // larger than the buffer
    f.Write("dos");
    f.Close();
    EXPECT_THROW(f.Write("tres"), Failure);
  }
  EXPECT_EQ(ReadWholeFile(p), "uno\r\n" + std::string(100000, 'z') + "dos");
  struct stat st{};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  { AppendFile sin_cerrar(p); sin_cerrar.Write("perdido"); }  // never flushed
  EXPECT_EQ(FileSize(p), 100008);
  ASSERT_EQ(::symlink(dir.Ruta("otro").c_str(), dir.Ruta("enlace").c_str()), 0);
  EXPECT_THROW(AppendFile{dir.Ruta("enlace")}, Failure);
}

TEST(Paths, SplitAtBothSeparatorsAndJoinWithSlash) {
  EXPECT_EQ(JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(JoinPath("a\\", "\\b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(JoinPath("/", "b"), "/b");
  EXPECT_EQ(ParentFolder("c:\\x\\y.txt"), "c:\\x");
  EXPECT_EQ(ParentFolder("y.txt"), "");
  EXPECT_EQ(FileNameOf("a/b\\c.193"), "c.193");
}

// A large file that is replaced is released off the caller's path: the new file stands whole under
// the name, a reader that had the old one open still reads it whole, and nothing else is left.
TEST(Files, AnAtomicFileReplacesALargeFile) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("grande.txt");
  const std::string viejo(9 << 20, 'v');
  WriteWholeFile(ruta, viejo);
  const Fd lector = OpenRegularForReading(ruta);
  WriteWholeFile(ruta, "nuevo");
  EXPECT_EQ(ReadWholeFile(ruta), "nuevo");
  std::string leido(viejo.size() + 1, '\0');
  EXPECT_EQ(::pread(lector.get(), leido.data(), leido.size(), 0), static_cast<ssize_t>(viejo.size()));
  std::vector<std::string> nombres;
  for (const auto& e : std::filesystem::directory_iterator(dir.ruta())) nombres.push_back(e.path().filename());
  EXPECT_EQ(nombres, std::vector<std::string>{"grande.txt"});
}

// A range of another open file is copied after what was written, in pieces: a source that ends
// first gives what it has, and the destination's write faults and a full medium fail the copy.
TEST(Files, AnAtomicFileCopiesARangeOfAnotherFileAfterWhatItHolds) {
  CarpetaTemporal dir;
  const std::string src = dir.Ruta("src.txt"), dst = dir.Ruta("dst.txt");
  std::string content;
  const auto pieza = static_cast<size_t>(AtomicFile::kCopyPiece);
  for (int i = 0; content.size() < 3 * pieza; ++i) content += std::to_string(i) + (i % 7 ? "," : "\r\n");
  WriteWholeFile(src, content);
  const Fd in = OpenRegularForReading(src);
  const int64_t size = static_cast<int64_t>(content.size());
  {
    AtomicFile out(dst);
    out.Write("head|");  // still buffered when the copy begins
    const int64_t largo = AtomicFile::kCopyPiece + 5000;  // more than one piece
    EXPECT_EQ(out.CopyFrom(in.get(), 100001, largo, src), largo);
    out.Write("|");
    EXPECT_EQ(out.CopyFrom(in.get(), size - 10, 50, src), 10);  // the source ends first
    EXPECT_EQ(out.CopyFrom(in.get(), size, 50, src), 0);
    out.Write("|tail");
    out.Commit();
  }
  EXPECT_EQ(ReadWholeFile(dst), "head|" + content.substr(100001, pieza + 5000) + "|" + content.substr(content.size() - 10) + "|tail");

  struct Fallo {
    const char* nombre;
    int64_t sitio;  // >= 0: a medium with room for that many bytes; else the first write fails
  };
  for (const Fallo& f : {Fallo{"write fails", -1}, Fallo{"medium full part-way", 70000}}) {
    SCOPED_TRACE(f.nombre);
    FaultyFileSystem fs;
    if (f.sitio >= 0) fs.FullAfter(f.sitio);
    else fs.Fail(FaultyFileSystem::Op::Write, 1, ENOSPC);
    AtomicFile out(dir.Ruta("lleno.txt"), fs);
    try {
      out.CopyFrom(in.get(), 0, size, src);
      ADD_FAILURE() << "no failure raised";
    } catch (const Failure& e) {
      EXPECT_EQ(e.system_error(), ENOSPC);
    }
    EXPECT_EQ(fs.Calls(FaultyFileSystem::Op::Write), f.sitio >= 0 ? 2 : 1);
  }
  const Fd vacio;
  EXPECT_THROW(AtomicFile(dir.Ruta("x.txt")).CopyFrom(vacio.get(), 0, 10, "nothing"), Failure);  // an unreadable source
}

// A thread's copies of whole files of every size, a small one first, are whole: the copy's buffer,
// sized by what the source holds, grows for a larger source and for one that grew since.
TEST(Files, WholeFileCopiesOfGrowingSizesOnOneThreadAreWhole) {
  CarpetaTemporal dir;
  const std::string src = dir.Ruta("src.txt"), dst = dir.Ruta("dst.txt");
  WriteWholeFile(src, "");
  std::thread([&] {
    std::string content;
    for (const size_t size : {size_t{0}, size_t{1}, size_t{200}, size_t{70000}, size_t{3} << 20}) {
      SCOPED_TRACE(size);
      while (content.size() < size) content += std::to_string(content.size()) + "\r\n";
      content.resize(size);
      AppendToFile(src, content.substr(ReadWholeFile(src).size()));  // the source grows in place
      const Fd in = OpenRegularForReading(src);
      AtomicFile out(dst);
      EXPECT_EQ(out.CopyFrom(in.get(), 0, std::numeric_limits<int64_t>::max(), src), static_cast<int64_t>(size));
      out.Commit();
      EXPECT_EQ(ReadWholeFile(dst), content);
    }
  }).join();
}

// A read at an offset takes every byte asked for, stops short where the file ends, and reports a
// refused read as -1 with the system's reason.
TEST(Files, ReadAllAtReadsTheRangeOrSaysWhyNot) {
  CarpetaTemporal dir;
  const std::string ruta = dir.Ruta("datos.txt");
  WriteWholeFile(ruta, "0123456789");
  Fd fd(CurrentFileSystem(), ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd.IsOpen());
  char buf[16] = {};
  EXPECT_EQ(ReadAllAt(fd.get(), buf, 4, 3), 4);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(ReadAllAt(fd.get(), buf, 8, 6), 4);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(ReadAllAt(fd.get(), buf, 0, 0), 0);
  errno = 0;
  EXPECT_EQ(ReadAllAt(-1, buf, 4, 0), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace plat
