// Bytes gathered on their way to a file, so that many small writes cost few system calls. A piece
// that would overflow the buffer first sends what was gathered; a piece as large as the buffer is
// then sent as it is. Gathered bytes whose sending raised are dropped, never sent a second time:
// what a failed write means for the file is its owner's to say.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

class WriteBuffer {
 public:
  explicit WriteBuffer(size_t capacity) : capacity_(capacity) {}

  // `send(std::string_view)` hands bytes to the system, and raises when it cannot.
  template <typename Send>
  void Write(std::string_view bytes, Send&& send) {
    if (bytes_.size() + bytes.size() > capacity_) Flush(send);
    if (bytes.size() >= capacity_) {
      send(bytes);
      return;
    }
    if (bytes_.capacity() < capacity_) bytes_.reserve(capacity_);
    bytes_.append(bytes);
  }
  // `line` and its CR LF end, gathered alike in one step when both fit.
  template <typename Send>
  void WriteLine(std::string_view line, Send&& send) {
    if (bytes_.size() + line.size() + 2 > capacity_) {
      Write(line, send);
      Write("\r\n", send);
      return;
    }
    if (bytes_.capacity() < capacity_) bytes_.reserve(capacity_);
    bytes_.append(line).append("\r\n", 2);
  }
  template <typename Send>
  void Flush(Send&& send) {
    if (bytes_.empty()) return;
    const Emptier emptier{bytes_};  // also when `send` raises; the storage stays for the next writes
    send(std::string_view(bytes_));
  }

  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // Keeps the first `n` gathered bytes (n <= size()) and drops the rest.
  void Keep(size_t n) { bytes_.resize(n); }
  void Clear() { bytes_.clear(); }

 private:
  struct Emptier {
    std::string& bytes;
    ~Emptier() { bytes.clear(); }
  };
  size_t capacity_;
  std::string bytes_;
};

}  // namespace plat
