#pragma once
// A strict reader of JSON text that builds no value tree. The bridge finds each call's command and
// arguments with it, and the database commands bind their parameters straight from the page's
// text: a tree of the whole message cost more than running its statements.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace tallowind::jsontext {

// What could not be read, and where: `path` names the value inside the text read ("params[2]",
// "options.title"; empty for the text as a whole).
struct ReadError {
  std::string path;
  std::string reason;
};

// A number as its text says: an integer of the signed 64-bit range, a non-negative one above it
// that fits 64 unsigned bits, or any other (finite) number.
struct Number {
  enum Kind { integer, big_unsigned, real } kind;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::string_view text;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  // The next letter after white space, or 0 at the end.
  char peek();
  // Takes `c` when it comes next.
  bool eat(char c);
  bool at_end() { return peek() == 0; }
  size_t at() const { return i_; }
  std::string_view text() const { return s_; }

  // The string whose quote comes next: a view into the text when it holds no escape, else its
  // letters decoded into `scratch`. Refuses a lone UTF-16 surrogate, a control letter and text
  // that is not UTF-8.
  Result<std::string_view> string(std::string& scratch);
  // The number that comes next; one beyond a double's range is refused.
  Result<Number> number();
  // Any one value, checked for its syntax only (its strings are not decoded): its text.
  Result<std::string_view> skip();
  // Reads one value as a JSON value tree (for the small arguments of the shell's modules).
  // Refuses nesting deeper than kMaxDepth.
  Result<nlohmann::json> value(ReadError& error);

  static constexpr int kMaxDepth = 512;

 private:
  Error here(std::string_view what) const;
  Result<nlohmann::json> value_at(ReadError& error, int depth);
  Result<void> skip_string();
  // Where the number that starts here ends, by its syntax alone; whether it is written as an integer.
  Result<size_t> number_end(bool& integer);
  bool literal(std::string_view word);

  std::string_view s_;
  size_t i_ = 0;
};

// The whole text as one JSON value (nothing but white space after it).
Result<nlohmann::json> parse(std::string_view text, ReadError& error);

// Calls f(key, value_text) for each member of the object `text` (checked before by skip()); a
// key with escapes is decoded. Stops at the first error f returns.
template <class F>
Result<void> each_member(std::string_view text, F&& f) {
  Reader r(text);
  if (!r.eat('{')) return fail("not an object");
  if (r.eat('}')) return {};
  std::string scratch;
  for (;;) {
    auto key = r.string(scratch);
    if (!key) return Error{key.error()};
    if (!r.eat(':')) return fail("expected ':' after a key");
    const std::string k(key.value());
    auto v = r.skip();
    if (!v) return Error{v.error()};
    if (auto done = f(std::string_view(k), v.value()); !done) return done;
    if (r.eat(',')) continue;
    if (r.eat('}')) return {};
    return fail("expected ',' or '}' in an object");
  }
}

}  // namespace tallowind::jsontext
