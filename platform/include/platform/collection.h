// Collection<T>: the ordered keyed collection of the program. Items keep insertion order and are read
// by position (from 1) or by a text key compared without regard to letter case (Windows-1252).
// Adding a key already present raises kErrDuplicateKey; reading a missing key raises kErrInvalidCall,
// a missing position kErrSubscript. A failed operation leaves the collection as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/text.h"
#include "platform/value.h"

namespace plat {

// Hashing and equality of keys without regard to letter case, without building folded copies.
struct KeyHashNoCase {
  using is_transparent = void;
  // Keys of plain ASCII (all the program's keys) are hashed eight bytes at a time with the case bit
  // of every byte cleared; any other key byte by byte in capitals. Both agree with KeyEqualNoCase:
  // letter case pairs ASCII with ASCII and the upper half with the upper half.
  size_t operator()(std::string_view k) const {
    constexpr uint64_t kAltos = 0x8080808080808080ULL, kCaja = ~0x2020202020202020ULL;
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ k.size();
    const char* p = k.data();
    size_t n = k.size();
    auto mezclar = [&](uint64_t w) {
      h = (h ^ (w & kCaja)) * 0xFF51AFD7ED558CCDULL;
      h ^= h >> 32;
    };
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & kAltos) return HashEnCapitales(k);
      mezclar(w);
    }
    if (n > 0) {
      uint64_t w = 0;
      for (size_t i = 0; i < n; ++i) w |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
      if (w & kAltos) return HashEnCapitales(k);
      mezclar(w);
    }
    h *= 0xC4CEB9FE1A85EC53ULL;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  static size_t HashEnCapitales(std::string_view k) {
    size_t h = 1469598103934665603ULL;
    for (char c : k) h = (h ^ static_cast<unsigned char>(UpperChar(c))) * 1099511628211ULL;
    return h ^ (h >> 29);
  }
};
// Whether the n bytes at a and at b are the same: keys of up to 16 bytes (the program's object and
// property names) compared in two words each, without a library call; longer ones as memcmp does.
inline bool SameKeyBytes(const char* a, const char* b, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&a1, a + n - 8, 8);
    std::memcpy(&b1, b + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n >= 4 && n < 8) {
    uint32_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + n - 4, 4);
    std::memcpy(&b1, b + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n < 4) return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
  return std::memcmp(a, b, n) == 0;
}

struct KeyEqualNoCase {
  using is_transparent = void;
  // Keys are mostly looked up spelt as they were added: that case costs one comparison of bytes.
  bool operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && (SameKeyBytes(a.data(), b.data(), a.size()) || EqualsNoCase(a, b));
  }
};

// Enters the keys in order in an open-addressing table at most half full (`slots`: position + 1 of
// the key hashed there, 0 for a free slot; `mask`: its size - 1), one hash a key: its probe either
// meets a key equal to it, which stops the indexing with false, or ends at the free slot it takes.
template <class Keys>
bool IndexKeysNoCase(const Keys& keys, std::vector<uint32_t>& slots, size_t& mask) {
  size_t n = 8;
  while (n < 2 * keys.size()) n *= 2;
  slots.assign(n, 0);
  mask = n - 1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    size_t s = KeyHashNoCase{}(key) & mask;
    for (; slots[s] != 0; s = (s + 1) & mask)
      if (KeyEqualNoCase{}(keys[slots[s] - 1], key)) return false;
    slots[s] = static_cast<uint32_t>(i + 1);
  }
  return true;
}

// Whether a key of the list equals an earlier one without regard to letter case (the texts are only
// read: no copies are made of them).
inline bool AnyKeyRepeatedNoCase(const std::vector<std::string_view>& keys) {
  std::vector<uint32_t> slots;
  size_t mask = 0;
  return !IndexKeysNoCase(keys, slots, mask);
}

// The keys of collections that are filled again and again with the same keys in the same order (the
// values of one object, the split of one record type): such collections share this one index instead
// of building their own. Keys are unique without regard to letter case.
class KeyTable {
 public:
  explicit KeyTable(std::vector<std::string> keys) : keys_(std::move(keys)) {
    if (!IndexKeysNoCase(keys_, slots_, mask_))
      Raise(kErrDuplicateKey, "This key is already associated with an element of this collection");
  }
  size_t Size() const { return keys_.size(); }
  const std::string& Key(size_t i) const { return keys_[i]; }
  // Position of the key, or Size() when absent.
  size_t Find(std::string_view key) const {
    // A table of a few keys (the objects of a record's split) is read in order: cheaper than a hash.
    if (keys_.size() <= kEnOrden) {
      for (size_t i = 0; i < keys_.size(); ++i)
        if (KeyEqualNoCase{}(keys_[i], key)) return i;
      return keys_.size();
    }
    return FindHashed(key);
  }

 private:
  static constexpr size_t kEnOrden = 4;
  // Open addressing in a table at most half full: a hash and, mostly, one comparison.
  size_t FindHashed(std::string_view key) const {
    for (size_t s = KeyHashNoCase{}(key) & mask_; slots_[s] != 0; s = (s + 1) & mask_)
      if (KeyEqualNoCase{}(keys_[slots_[s] - 1], key)) return slots_[s] - 1;
    return keys_.size();
  }
  std::vector<std::string> keys_;
  std::vector<uint32_t> slots_;  // position + 1 of the key hashed there; 0 for a free slot
  size_t mask_ = 0;
};

// The key of a collection's entry: none, one of the collection's shared key table (not copied:
// the collection holds the table), or a string of its own. Read like an optional string.
class EntryKey {
 public:
  EntryKey() = default;
  EntryKey(std::nullopt_t) {}
  explicit EntryKey(std::string_view own) : key_(new std::string(own)), own_(true) {}
  static EntryKey Shared(const std::string& key) {
    EntryKey k;
    k.key_ = &key;
    return k;
  }
  EntryKey(const EntryKey& o) : key_(o.own_ ? new std::string(*o.key_) : o.key_), own_(o.own_) {}
  EntryKey(EntryKey&& o) noexcept : key_(o.key_), own_(o.own_) {
    o.key_ = nullptr;
    o.own_ = false;
  }
  EntryKey& operator=(EntryKey o) noexcept {
    std::swap(key_, o.key_);
    std::swap(own_, o.own_);
    return *this;
  }
  ~EntryKey() {
    if (own_) delete key_;
  }
  explicit operator bool() const { return key_ != nullptr; }
  bool has_value() const { return key_ != nullptr; }
  const std::string& operator*() const { return *key_; }
  const std::string* operator->() const { return key_; }
  std::string value_or(std::string_view otherwise) const { return key_ ? *key_ : std::string(otherwise); }
  // A key of the shared table becomes a string of its own (before the collection lets the table go).
  void Own() {
    if (key_ && !own_) {
      key_ = new std::string(*key_);
      own_ = true;
    }
  }

 private:
  const std::string* key_ = nullptr;
  bool own_ = false;
};

template <typename T>
class Collection {
 public:
  struct Entry {
    EntryKey key;
    T item;
  };

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }

  Collection() = default;
  // Exchanges the whole of two collections (entries, keys and index) without moving an item.
  void Swap(Collection& o) noexcept {
    entries_.swap(o.entries_);
    table_.swap(o.table_);
    index_.swap(o.index_);
  }
  // An empty collection that expects the keys of `table`, in its order: while its keys are the
  // table's first keys, spelt the same, it keeps no index of its own. Any other use (another key, an
  // item without key, a removal) gives it its own index first; it behaves the same either way.
  explicit Collection(std::shared_ptr<const KeyTable> table) : table_(std::move(table)) {
    if (table_) entries_.reserve(table_->Size());
  }

  // Adds at the end; an empty key (std::nullopt or "") adds the item without a key.
  void Add(T item, std::string_view key = {}) {
    if (table_) {
      const size_t n = entries_.size();
      if (!key.empty() && n < table_->Size() && table_->Key(n) == key) {
        entries_.push_back(Entry{EntryKey::Shared(table_->Key(n)), std::move(item)});
        return;
      }
      OwnIndex();
    }
    if (key.empty()) {
      entries_.push_back(Entry{EntryKey(), std::move(item)});
      return;
    }
    if (index_.find(key) != index_.end())
      Raise(kErrDuplicateKey, "This key is already associated with an element of this collection");
    entries_.push_back(Entry{EntryKey(key), std::move(item)});
    index_.emplace(std::string(key), entries_.size() - 1);
  }

  bool Contains(std::string_view key) const { return FindOffset(key) < entries_.size(); }
  bool ContainsPosition(int32_t pos) const { return pos >= 1 && pos <= Count(); }

  T& Item(int32_t pos) { return entries_[Offset(pos)].item; }
  const T& Item(int32_t pos) const { return entries_[Offset(pos)].item; }
  T& Item(std::string_view key) { return entries_[OffsetOf(key)].item; }
  const T& Item(std::string_view key) const { return entries_[OffsetOf(key)].item; }
  T* Find(std::string_view key) {
    const size_t off = FindOffset(key);
    return off < entries_.size() ? &entries_[off].item : nullptr;
  }
  const T* Find(std::string_view key) const {
    const size_t off = FindOffset(key);
    return off < entries_.size() ? &entries_[off].item : nullptr;
  }

  // The shared key table the collection still follows (null once it keeps an index of its own) and
  // the item at a position of that table: what a lookup of the table's key there finds, resolved
  // once by the caller instead of hashed again. Null when the collection holds no item there.
  const std::shared_ptr<const KeyTable>& SharedKeys() const { return table_; }
  T* AtKeySlot(size_t slot) { return table_ && slot < entries_.size() ? &entries_[slot].item : nullptr; }
  const T* AtKeySlot(size_t slot) const { return table_ && slot < entries_.size() ? &entries_[slot].item : nullptr; }

  // The key of the item at a position ("" for an item without key); raises on a missing position.
  std::string KeyAt(int32_t pos) const { return entries_[Offset(pos)].key.value_or(""); }
  // 1-based position of the item with that key; raises on a missing key.
  int32_t PositionOf(std::string_view key) const { return static_cast<int32_t>(OffsetOf(key)) + 1; }

  void Remove(int32_t pos) { Erase(Offset(pos)); }
  void Remove(std::string_view key) { Erase(OffsetOf(key)); }
  void Clear() {
    entries_.clear();
    index_.clear();
    table_.reset();
  }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  size_t Offset(int32_t pos) const {
    if (pos < 1 || pos > Count()) Raise(kErrSubscript, "Subscript out of range");
    return static_cast<size_t>(pos - 1);
  }
  // Offset of the item under the key, or entries_.size() when there is none.
  size_t FindOffset(std::string_view key) const {
    if (table_) {
      const size_t off = table_->Find(key);
      return off < entries_.size() ? off : entries_.size();
    }
    // A few entries (the objects of a record's split) are read in order: cheaper than a hash.
    if (entries_.size() <= kEnOrden) {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key && KeyEqualNoCase{}(*entries_[i].key, key)) return i;
      return entries_.size();
    }
    auto it = index_.find(key);
    return it == index_.end() ? entries_.size() : it->second;
  }
  size_t OffsetOf(std::string_view key) const {
    const size_t off = FindOffset(key);
    if (off == entries_.size()) Raise(kErrInvalidCall, "Invalid procedure call or argument: no item under key '" + std::string(key) + "'");
    return off;
  }
  // Leaves the shared table for an index of its own, built from the keys held.
  void OwnIndex() {
    if (!table_) return;
    std::unordered_map<std::string, size_t, KeyHashNoCase, KeyEqualNoCase> index;
    index.reserve(entries_.size() + 1);
    for (size_t i = 0; i < entries_.size(); ++i) index.emplace(*entries_[i].key, i);
    for (Entry& e : entries_) e.key.Own();
    index_ = std::move(index);
    table_.reset();
  }
  void Erase(size_t off) {
    OwnIndex();
    if (entries_[off].key) index_.erase(index_.find(std::string_view(*entries_[off].key)));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(off));
    for (auto& [k, i] : index_)
      if (i > off) --i;
  }

  static constexpr size_t kEnOrden = 4;
  std::vector<Entry> entries_;
  std::shared_ptr<const KeyTable> table_;  // while set, index_ is empty and unused
  std::unordered_map<std::string, size_t, KeyHashNoCase, KeyEqualNoCase> index_;
};

// The values of one object, keyed by property name (upper-case property key).
using ValoresObjeto = Collection<Value>;
// Objects keyed by object name ("PRESENTADOR", "RETENEDOR", "DEC_193", "PERCEPTOR", ...).
using ColeccionObjetos = Collection<ValoresObjeto>;
// Form-box values keyed "K_" + box number without leading zeros.
using ValoresCasillas = Collection<Value>;
// Lists of texts (record lines, problem texts, property keys).
using ColeccionTextos = Collection<std::string>;

}  // namespace plat
