#include "platform/write_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace plat {
namespace {

// What reaches the system, send by send, for pieces written into a buffer of 10 bytes and a final
// flush: gathered until a piece would overflow, a piece of the buffer's size or more sent as it is,
// and every byte once, in order.
TEST(WriteBuffer, SendsGatheredBytesOnlyWhenTheyWouldOverflow) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> sends;
  } cases[] = {
      {"nothing", {}, {}},
      {"gathered to the brim", {"abcd", "efghij"}, {"abcdefghij"}},
      {"one byte over", {"abcd", "efghijk"}, {"abcd", "efghijk"}},
      {"a large piece after small ones", {"ab", "0123456789", "c"}, {"ab", "0123456789", "c"}},
      {"empty pieces", {"", "ab", ""}, {"ab"}},
  };
  for (const Case& c : cases) {
    WriteBuffer buffer(10);
    std::vector<std::string> sends;
    const auto send = [&](std::string_view b) { sends.emplace_back(b); };
    for (const std::string& p : c.pieces) buffer.Write(p, send);
    buffer.Flush(send);
    EXPECT_EQ(sends, c.sends) << c.name;
    EXPECT_TRUE(buffer.empty()) << c.name;
  }
}

// A line written with its end sends what writing the line and then its CR LF would send, piece by
// piece, whatever the buffer held before and however near the brim the line comes.
TEST(WriteBuffer, ALineWithItsEndSendsAsTwoWritesWould) {
  for (size_t held = 0; held <= 10; ++held) {
    for (size_t size = 0; size <= 12; ++size) {
      const std::string before(held, 'h'), line(size, 'l');
      std::vector<std::string> together, apart;
      WriteBuffer one(10), two(10);
      const auto to_together = [&](std::string_view b) { together.emplace_back(b); };
      const auto to_apart = [&](std::string_view b) { apart.emplace_back(b); };
      one.Write(before, to_together);
      one.WriteLine(line, to_together);
      one.Flush(to_together);
      two.Write(before, to_apart);
      two.Write(line, to_apart);
      two.Write("\r\n", to_apart);
      two.Flush(to_apart);
      EXPECT_EQ(together, apart) << held << " held, a line of " << size;
    }
  }
}

// Bytes whose send raised are gone: the next flush sends only what came after them.
TEST(WriteBuffer, BytesWhoseSendFailedAreNotSentAgain) {
  WriteBuffer buffer(10);
  std::vector<std::string> sends;
  bool fail = true;
  const auto send = [&](std::string_view b) {
    if (fail) throw std::runtime_error("full");
    sends.emplace_back(b);
  };
  buffer.Write("abc", send);
  EXPECT_THROW(buffer.Flush(send), std::runtime_error);
  EXPECT_TRUE(buffer.empty());
  fail = false;
  buffer.Write("defg", send);
  buffer.Keep(2);  // a take-back of the last two
  buffer.Flush(send);
  EXPECT_EQ(sends, (std::vector<std::string>{"de"}));
}

}  // namespace
}  // namespace plat
