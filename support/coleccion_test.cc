/*
 * Exercises the keyed collection through its public methods, starting from three items of which
 * the middle one has no key. The tests read by position and by key, then add, remove and clear,
 * and check that positions and keys still agree afterwards. Operations that must change nothing
 * are checked by comparing a text snapshot taken before and after. The last test covers a
 * collection to which nothing was ever added.
 */
#include "support/coleccion.h"

#include <gtest/gtest.h>

#include <vector>

namespace brindolf {
namespace {

using plat::Value;

// 'a' under K1, 'b' without key, 'c' under K3.
class ColeccionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.Add(Value("a"), "K1");
    c.Add(Value("b"));
    c.Add(Value("c"), "K3");
  }
  std::vector<std::string> Elementos() const {
    std::vector<std::string> r;
    // The range loop goes through begin and end, so this also checks the enumeration order.
    for (const Value& v : c) r.push_back(v.ToText());
    return r;
  }
  // Everything that can be read, so that a write that failed can be seen to have changed nothing.
  std::string Estado() const {
    // For the starting items this gives "a/K1/1;b//0;c/K3/3;", where 0 marks an item without a
    // key.
    std::string s;
    for (int32_t i = 1; i <= c.lngCount(); ++i)
      s += c.Item(Value(i)).ToText() + "/" + c.strClave(i) + "/" + std::to_string(c.strClave(i).empty() ? 0 : c.lngIndice(c.strClave(i))) + ";";
    return s;
  }
  clsColeccion c;
};

TEST_F(ColeccionTest, ReadsByPositionAndKey) {
  EXPECT_EQ(c.lngCount(), 3);
  EXPECT_EQ(c.strClave(1), "K1");
  EXPECT_EQ(c.strClave(2), "");
  EXPECT_EQ(c.strClave(3), "K3");
  EXPECT_EQ(c.lngIndice("K3"), 3);
  EXPECT_EQ(c.lngIndice("k3"), 3);
  EXPECT_EQ(c.Item(Value(int32_t{2})), Value("b"));
  EXPECT_EQ(c.Item(Value("K1")), Value("a"));
  EXPECT_EQ(c(Value("k1")), Value("a"));
  EXPECT_EQ(c.Item(Value(2.0)), Value("b"));  // any number selects by position
  EXPECT_EQ(Elementos(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ColeccionTest, MissingReads) {
  EXPECT_TRUE(c.Item(Value("missing")).IsEmpty());
  EXPECT_TRUE(c.Item(Value(int32_t{0})).IsEmpty());
  EXPECT_TRUE(c.Item(Value(int32_t{4})).IsEmpty());
  EXPECT_TRUE(c.Item(Value()).IsEmpty());
  EXPECT_TRUE(c.Item(Value("2")).IsEmpty());  // a text is always a key
  EXPECT_EQ(c.lngIndice("missing"), 0);
  EXPECT_EQ(c.lngIndice(""), 0);
  EXPECT_EQ(c.strClave(99), "");
  EXPECT_EQ(c.strClave(0), "");
}

TEST_F(ColeccionTest, DuplicateKeyAddsNothing) {
  const std::string antes = Estado();
  // Keys ignore case, so "k1" collides with K1 and the call is dropped without raising.
  c.Add(Value("x"), "k1");
  EXPECT_EQ(c.lngCount(), 3);
  EXPECT_EQ(Estado(), antes);
  c.Add(Value("y"), "   ");  // a blank key is no key
  EXPECT_EQ(c.lngCount(), 4);
  EXPECT_EQ(c.strClave(4), "");
}

TEST_F(ColeccionTest, RemoveKeepsPositionsCurrent) {
  c.Remove(Value("K1"));
  EXPECT_EQ(c.lngCount(), 2);
  EXPECT_EQ(c.Item(Value(int32_t{1})), Value("b"));
  EXPECT_EQ(c.strClave(2), "K3");
  // K3 was at 3 and moves to 2 once the item before it is gone.
  EXPECT_EQ(c.lngIndice("K3"), 2);
  EXPECT_EQ(c.lngIndice("K1"), 0);
  c.Remove(Value(int32_t{1}));  // an item without key, by position
  EXPECT_EQ(Elementos(), std::vector<std::string>{"c"});
  // Removing the unkeyed item moves K3 again, from 2 to 1.
  EXPECT_EQ(c.lngIndice("k3"), 1);
  c.Add(Value("a2"), "K1");  // the removed key is free again
  // The new item goes to the end, behind "c", and does not take back its old position 1.
  EXPECT_EQ(c.lngIndice("K1"), 2);
}

TEST_F(ColeccionTest, RemoveOfWhatIsNotThereChangesNothing) {
  const std::string antes = Estado();
  // Covers an unknown key, positions on both sides of the range 1 to 3, and the values that select
  // nothing: Empty, Null and empty text.
  const Value claves[] = {Value("missing"), Value(int32_t{0}), Value(int32_t{4}), Value(int32_t{-1}), Value(), Value::Null(), Value("")};
  for (const auto& k : claves) {
    c.Remove(k);
    EXPECT_EQ(Estado(), antes);
  }
}

TEST_F(ColeccionTest, ClearStartsAnew) {
  c.Clear();
  EXPECT_EQ(c.lngCount(), 0);
  EXPECT_EQ(c.lngIndice("K1"), 0);
  EXPECT_TRUE(Elementos().empty());
  // K1 can be used again and numbering restarts at 1, so Clear leaves neither old keys nor old
  // positions behind.
  c.Add(Value("z"), "K1");
  EXPECT_EQ(c.lngIndice("K1"), 1);
}

TEST(EmptyColeccionTest, ReadsBeforeTheFirstAdd) {
  clsColeccion c;
  EXPECT_EQ(c.lngCount(), 0);
  EXPECT_TRUE(c.Item(Value(int32_t{1})).IsEmpty());
  EXPECT_EQ(c.strClave(1), "");
  EXPECT_EQ(c.lngIndice("a"), 0);
  // Must return without touching the collections, which do not exist before the first Add.
  c.Remove(Value(int32_t{1}));
  EXPECT_TRUE(c.begin() == c.end());
  EXPECT_TRUE(c.NewEnum() == c.end());
}

}  // namespace
}  // namespace brindolf
