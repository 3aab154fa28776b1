#include "platform/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace plat {
namespace {

TEST(Collection, KeepsOrderAndReadsByPositionOrKeyIgnoringCase) {
  Collection<std::string> c;
  c.Add("a", "K1");
  c.Add("b");
  c.Add("c", "k\xE9");  // a key with an accented letter
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(2), "b");
  EXPECT_EQ(c.Item("k1"), "a");
  EXPECT_EQ(c.Item("K\xC9"), "c");  // Windows-1252 capital of the accented letter
  EXPECT_EQ(c.KeyAt(2), "");
  EXPECT_EQ(c.KeyAt(3), "k\xE9");
  EXPECT_EQ(c.PositionOf("K\xC9"), 3);
  std::string order;
  for (auto& e : c) order += e.item;
  EXPECT_EQ(order, "abc");
}

TEST(Collection, FailuresLeaveItUnchanged) {
  Collection<int> c;
  c.Add(1, "UNO");
  c.Add(2, "DOS");
  struct Caso { const char* nombre; std::function<void()> op; int32_t numero; };
  const Caso casos[] = {
      {"duplicate key", [&] { c.Add(3, "uno"); }, kErrDuplicateKey},
      {"missing key", [&] { c.Item("TRES"); }, kErrInvalidCall},
      {"position 0", [&] { c.Item(0); }, kErrSubscript},
      {"position past the end", [&] { c.Item(3); }, kErrSubscript},
      {"remove missing key", [&] { c.Remove("TRES"); }, kErrInvalidCall},
      {"remove missing position", [&] { c.Remove(5); }, kErrSubscript},
  };
  for (const Caso& caso : casos) {
    try {
      caso.op();
      ADD_FAILURE() << caso.nombre << " did not raise";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), caso.numero) << caso.nombre;
    }
    EXPECT_EQ(c.Count(), 2) << caso.nombre;
    EXPECT_EQ(c.Item("dos"), 2) << caso.nombre;
  }
}

TEST(Collection, RemoveKeepsKeysPointingAtTheirItems) {
  Collection<std::string> c;
  c.Add("a", "A");
  c.Add("b");
  c.Add("c", "C");
  c.Add("d", "D");
  c.Remove("A");
  EXPECT_EQ(c.Item(1), "b");
  EXPECT_EQ(c.Item("C"), "c");
  EXPECT_EQ(c.PositionOf("D"), 3);
  c.Remove(1);
  EXPECT_EQ(c.Item("c"), "c");
  EXPECT_EQ(c.PositionOf("C"), 1);
  c.Add("a2", "A");  // a removed key can be used again
  EXPECT_EQ(c.Item("a"), "a2");
}

// Keys equal but for letter case (plain ASCII of any length, and Windows-1252 letters) hash alike,
// so every collection and shared key table finds them whatever their spelling.
TEST(Collection, KeysEqualButForCaseHashAlikeAndAreFound) {
  const std::pair<std::string, std::string> pares[] = {
      {"NIF_PER_2", "nif_per_2"},
      {"A", "a"},
      {"PERIODIF_RIC_ING", "Periodif_Ric_Ing"},      // two whole words of eight
      {"DEC_193.IMPORTE_TOTAL_X", "dec_193.importe_total_x"},
      {"A\xD1O_\xC9XITO", "a\xF1o_\xE9xito"},          // letters of the upper half
      {"ABCDEFGH\xD1", "abcdefgh\xF1"},                // only the last byte in the upper half
      {"\x8A\x9F", "\x9A\xFF"},
  };
  std::vector<std::string> claves;
  for (const auto& [a, b] : pares) {
    SCOPED_TRACE(a);
    ASSERT_TRUE(KeyEqualNoCase{}(a, b));
    EXPECT_EQ(KeyHashNoCase{}(a), KeyHashNoCase{}(b));
    claves.push_back(a);
  }
  // Keys that differ only where clearing the case bit of a non-letter would make them alike.
  for (const char* otra : {"@", "`", "NIF_PER_9", "NIF_PER_", "A\xD1O_\xC9XITOS", ""}) claves.push_back(otra);
  const KeyTable tabla(claves);
  Collection<int> propia;
  for (size_t i = 0; i < claves.size(); ++i) propia.Add(static_cast<int>(i), claves[i]);
  for (size_t i = 0; i < std::size(pares); ++i) {
    EXPECT_EQ(tabla.Find(pares[i].second), i);
    EXPECT_EQ(propia.Item(pares[i].second), static_cast<int>(i));
  }
  for (size_t i = std::size(pares); i < claves.size(); ++i) EXPECT_EQ(tabla.Find(claves[i]), i) << claves[i];
  EXPECT_EQ(tabla.Find("NIF_PER_22"), tabla.Size());
}

// Keys of every length up to past two words are the same bytes exactly when memcmp finds them so:
// a difference at any one place is seen (the words of short keys overlap).
TEST(Collection, KeyBytesDifferingAtAnyPlaceAreTold) {
  for (size_t n = 0; n <= 24; ++n) {
    const std::string a(n, 'K');
    EXPECT_TRUE(SameKeyBytes(a.data(), std::string(a).data(), n)) << n;
    for (size_t i = 0; i < n; ++i) {
      std::string b = a;
      b[i] = '\xCB';
      EXPECT_FALSE(SameKeyBytes(a.data(), b.data(), n)) << n << " at " << i;
      EXPECT_FALSE(KeyEqualNoCase{}(a, b)) << n << " at " << i;
    }
  }
}

// Tables of every size, the few keys read in order and the many hashed, find each key in any
// spelling, nothing else, and refuse a key given twice in another spelling.
TEST(Collection, KeyTablesOfEverySizeFindTheirKeys) {
  const std::vector<std::string> todas = {"PERCEPTOR", "RETENEDOR", "dec_193", "A", "", "NIF_PER_2", "NIF_PER_9"};
  for (size_t n = 1; n <= todas.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::string> claves(todas.begin(), todas.begin() + static_cast<std::ptrdiff_t>(n));
    const KeyTable tabla(claves);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(tabla.Find(claves[i]), i);
      EXPECT_EQ(tabla.Find(UCase(claves[i])), i);
    }
    for (const char* ajena : {"PERCEPTO", "PERCEPTORES", "NIF_PER_", "B", "DEC_19"}) EXPECT_EQ(tabla.Find(ajena), n) << ajena;
    std::vector<std::string> repetidas = claves;
    repetidas.push_back(UCase(claves[n - 1]));
    EXPECT_THROW(KeyTable{repetidas}, Failure);
  }
}

// Collections of every size with an index of their own, the few read in order and the many
// hashed, with items without key among them and after removals, find each key in any spelling.
TEST(Collection, CollectionsOfEverySizeFindTheirKeys) {
  const std::vector<std::string> claves = {"PERCEPTOR", "", "RETENEDOR", "dec_193", "", "A\xD1O", "NIF"};
  for (size_t n = 0; n <= claves.size(); ++n) {
    for (bool quitar : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (quitar ? " less the first" : ""));
      Collection<int> c;
      for (size_t i = 0; i < n; ++i) c.Add(static_cast<int>(i), claves[i]);
      size_t desde = 0;
      if (quitar && n > 0) {
        c.Remove(1);
        desde = 1;
      }
      for (size_t i = 0; i < claves.size(); ++i) {
        if (claves[i].empty()) continue;
        const int* item = c.Find(UCase(claves[i]));
        if (i >= desde && i < n) {
          ASSERT_NE(item, nullptr) << claves[i];
          EXPECT_EQ(*item, static_cast<int>(i));
        } else {
          EXPECT_EQ(item, nullptr) << claves[i];
        }
      }
      EXPECT_EQ(c.Find("PERCEPTO"), nullptr);
      EXPECT_EQ(c.Find(""), nullptr);
    }
  }
}

// Entries keep the keys of the shared table without copies; the keys stay readable in copies and
// moves whatever becomes of the table's other holders, also once a collection leaves the table.
TEST(Collection, KeysOfASharedTableOutliveItsOtherHolders) {
  auto tabla = std::make_shared<const KeyTable>(std::vector<std::string>{"UNO", "DOS", "TRES"});
  auto a = std::make_unique<Collection<int>>(tabla);
  a->Add(1, "UNO");
  a->Add(2, "DOS");
  a->Add(3, "TRES");
  tabla.reset();
  Collection<int> b = *a;  // shares the table
  a.reset();
  Collection<int> c = b;
  b.Remove("DOS");  // leaves the table for keys of its own
  Collection<int> d = std::move(c);
  c = Collection<int>();
  d.Add(4, "CUATRO");  // a key the table lacks: an index of its own
  std::string claves;
  for (const auto& e : b) claves += *e.key + ",";
  for (const auto& e : d) claves += e.key.value_or("-") + ",";
  EXPECT_EQ(claves, "UNO,TRES,UNO,DOS,TRES,CUATRO,");
  EXPECT_EQ(b.Item("tres"), 3);
  EXPECT_EQ(d.KeyAt(2), "DOS");
  d.Add(5);
  EXPECT_FALSE(static_cast<bool>(d.begin()[4].key));
  EXPECT_EQ(d.KeyAt(5), "");
}

// A swap exchanges whole collections, whichever way each keeps its keys (a shared table, an index
// of its own past the few read in order, none): each then finds, adds and refuses as the other did.
TEST(Collection, ASwapExchangesWholeCollections) {
  auto tabla = std::make_shared<const KeyTable>(std::vector<std::string>{"UNO", "DOS", "TRES"});
  const auto compartida = [&] {
    Collection<int> c(tabla);
    c.Add(1, "UNO");
    c.Add(2, "DOS");
    return c;
  };
  const auto propia = [] {
    Collection<int> c;
    for (int i = 0; i < 9; ++i) c.Add(10 + i, "K" + std::to_string(i));
    return c;
  };
  const auto vacia = [] { return Collection<int>(); };
  const auto describir = [](Collection<int>& c) {
    std::string d = std::to_string(c.Count()) + ":";
    for (const auto& e : c) d += e.key.value_or("-") + "=" + std::to_string(e.item) + ",";
    for (const char* k : {"dos", "k7", "tres"}) d += c.Contains(k) ? std::to_string(c.Item(k)) : "no";
    d += static_cast<bool>(c.SharedKeys()) ? " shared" : " own";
    return d;
  };
  using Hacer = std::function<Collection<int>()>;
  const std::pair<Hacer, Hacer> casos[] = {{compartida, propia}, {propia, vacia}, {compartida, vacia}, {propia, propia}};
  for (const auto& [hacer_a, hacer_b] : casos) {
    Collection<int> a = hacer_a(), b = hacer_b(), copia_a = hacer_a(), copia_b = hacer_b();
    a.Swap(b);
    EXPECT_EQ(describir(a), describir(copia_b));
    EXPECT_EQ(describir(b), describir(copia_a));
    // Each goes on as the other would have.
    a.Add(3, "TRES");
    copia_b.Add(3, "TRES");
    EXPECT_EQ(describir(a), describir(copia_b));
    EXPECT_THROW(b.Add(0, b.KeyAt(1)), Failure);
  }
}

}  // namespace
}  // namespace plat
