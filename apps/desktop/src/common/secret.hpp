#pragma once
// A secret held in memory (the database key): its bytes are overwritten when it goes, on every
// path out of a scope, a throw included.
#include <cstring>
#include <string>
#include <utility>

namespace tallowind {

// Overwrites the bytes of a string in a way the compiler may not drop, then empties it.
inline void wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string text) : text_(std::move(text)) {}
  ~Secret() { wipe(text_); }
  Secret(Secret&& o) noexcept : text_(std::move(o.text_)) { wipe(o.text_); }
  Secret& operator=(Secret&& o) noexcept {
    if (this != &o) {
      wipe(text_);
      text_ = std::move(o.text_);
      wipe(o.text_);
    }
    return *this;
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
};

}  // namespace tallowind
