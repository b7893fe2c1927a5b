/*
 * Reads JSON text with one forward-moving position, i_, shared by all of Reader's methods. value
 * builds a tree by recursion, while skip only checks the syntax of a value and returns its slice
 * of the text, without recursion and without decoding strings or numbers. Both use peek and eat to
 * pass whitespace and number_end for the grammar of numbers. Failures are worded by here from the
 * current position, so a method moves i_ to the fault before calling it. parse reads exactly one
 * value and refuses text after it.
 */
#include "common/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/utf8.hpp"

namespace tallowind::jsontext {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

// Whether any of the 8 bytes is a quote, a backslash, below 0x20 or from 0x80 up.
bool special(std::uint64_t w) {
  const std::uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
  // Subtracting sets a byte's top bit when it was below 0x20, or zero after the XOR, meaning it
  // equalled the quote or backslash. "& ~w" drops bytes that had the top bit already, and "| w"
  // then counts those as special on purpose. A borrow can mark the next byte wrongly, but only
  // after a true hit, so the yes or no for the whole word is exact.
  return ((((w - kOnes * 0x20) | (quote - kOnes) | (slash - kOnes)) & ~w) | w) & kHighs;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes any code point as given; the caller must have joined surrogate pairs first. U+00E9 takes
// the second branch and becomes 0xc3 0xa9.
void put_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// v must fit in 16 bits, or the first index runs past the table.
std::string hex4(unsigned v) {
  static constexpr char kHex[] = "0123456789abcdef";
  return {'\\', 'u', kHex[v >> 12], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
}

}  // namespace

// Quotes at most 16 bytes from i_, cut by utf8_head; at the end of the text there is nothing to
// quote and only the offset is given.
Error Reader::here(std::string_view what) const {
  std::string shown(utf8_head(s_.substr(i_), 16));
  return fail(std::string(what) + " at byte " + std::to_string(i_) + (shown.empty() ? "" : " (`" + shown + "`)"));
}

// Moves past whitespace for good, so afterwards i_ stands on the byte returned. At the end it
// answers 0, which matches no JSON token.
char Reader::peek() {
  while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  return i_ < s_.size() ? s_[i_] : 0;
}

// Whitespace before c is consumed even when c is not there.
bool Reader::eat(char c) {
  if (peek() != c) return false;
  ++i_;
  return true;
}

// Does not skip whitespace, so peek has to come first. Letters right after the word are left for
// the caller, which then finds no comma, bracket or end there.
bool Reader::literal(std::string_view word) {
  if (s_.substr(i_, word.size()) != word) return false;
  i_ += word.size();
  return true;
}

// Expects i_ on the opening quote. Checks escapes and control characters but neither UTF-8 nor the
// pairing of surrogates; string does that when the text is really read.
Result<void> Reader::skip_string() {
  ++i_;  // the opening quote
  for (;;) {
    // Jumps over 8 plain bytes at a time; the bound keeps the load inside the text, and memcpy
    // allows any alignment. The byte steps below handle the special byte and the last few.
    while (i_ + 8 <= s_.size()) {
      std::uint64_t w;
      std::memcpy(&w, s_.data() + i_, 8);
      if (special(w)) break;
      i_ += 8;
    }
    if (i_ >= s_.size()) return here("unterminated string");
    const auto c = static_cast<unsigned char>(s_[i_]);
    if (c == '"') {
      ++i_;
      return {};
    }
    if (c < 0x20) return here("a control character in a string");
    if (c == '\\') {
      if (i_ + 1 >= s_.size()) return here("unterminated string");
      const char e = s_[i_ + 1];
      if (e == 'u') {
        if (i_ + 6 > s_.size() || hex(s_[i_ + 2]) < 0 || hex(s_[i_ + 3]) < 0 || hex(s_[i_ + 4]) < 0 || hex(s_[i_ + 5]) < 0)
          return here("an invalid \\u escape");
        i_ += 6;
        continue;
      }
      // strchr also finds the terminating zero of its list, so a zero byte after the backslash
      // needs its own test.
      if (!std::strchr("\"\\/bfnrt", e) || e == 0) return here("an invalid escape");
      i_ += 2;
      continue;
    }
    ++i_;
  }
}

// The view points into the source text when the string has no escape, else into scratch. It is
// good only while that text lives and until scratch is next changed.
Result<std::string_view> Reader::string(std::string& scratch) {
  if (peek() != '"') return here("expected a string");
  const size_t start = i_ + 1;
  bool wide = false;
  size_t j = start;
  for (;;) {
    while (j + 8 <= s_.size()) {
      std::uint64_t w;
      std::memcpy(&w, s_.data() + j, 8);
      if (special(w)) break;
      j += 8;
    }
    if (j >= s_.size()) {
      i_ = j;
      return here("unterminated string");
    }
    const auto c = static_cast<unsigned char>(s_[j]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    // Remembers that a byte outside ASCII was seen, so pure ASCII strings skip the UTF-8 check.
    if (c >= 0x80) wide = true;
    ++j;
  }
  if (s_[j] == '"') {
    // No escape: the letters as they stand.
    std::string_view v = s_.substr(start, j - start);
    if (wide) {
      if (auto err = utf8_error(v); !err.empty()) {
        i_ = start;
        return fail("text that is not UTF-8: " + err);
      }
    }
    i_ = j + 1;
    return v;
  }
  // An escape or a control character stopped the scan: keep the plain start and go on from there,
  // decoding into scratch.
  scratch.assign(s_.data() + start, j - start);
  i_ = j;
  for (;;) {
    if (i_ >= s_.size()) return here("unterminated string");
    const auto c = static_cast<unsigned char>(s_[i_]);
    if (c == '"') {
      ++i_;
      break;
    }
    if (c < 0x20) return here("a control character in a string");
    if (c != '\\') {
      // A run of plain letters up to the next quote, escape or control letter.
      size_t k = i_ + 1;
      while (k < s_.size() && s_[k] != '"' && s_[k] != '\\' && static_cast<unsigned char>(s_[k]) >= 0x20) ++k;
      scratch.append(s_.data() + i_, k - i_);
      i_ = k;
      continue;
    }
    if (i_ + 1 >= s_.size()) return here("unterminated string");
    const char e = s_[i_ + 1];
    switch (e) {
      case '"': scratch += '"'; break;
      case '\\': scratch += '\\'; break;
      case '/': scratch += '/'; break;
      case 'b': scratch += '\b'; break;
      case 'f': scratch += '\f'; break;
      case 'n': scratch += '\n'; break;
      case 'r': scratch += '\r'; break;
      case 't': scratch += '\t'; break;
      case 'u': {
        const auto unit = [&](size_t at) -> int {
          if (at + 6 > s_.size() || s_[at] != '\\' || s_[at + 1] != 'u') return -1;
          int v = 0;
          for (size_t k = at + 2; k < at + 6; ++k) {
            const int h = hex(s_[k]);
            if (h < 0) return -2;
            v = v * 16 + h;
          }
          return v;
        };
        const int hi = unit(i_);
        if (hi < 0) return here("an invalid \\u escape");
        // A low half may only follow a high one, which the next branch takes in the same step, so
        // one met here is alone.
        if (hi >= 0xdc00 && hi <= 0xdfff)
          return fail("text with a lone UTF-16 surrogate (" + hex4(hi) + ", half of a letter)");
        if (hi >= 0xd800 && hi <= 0xdbff) {
          const int lo = unit(i_ + 6);
          // The negative answers of unit are below 0xdc00 too, so a missing or malformed second
          // escape also ends here.
          if (lo < 0xdc00 || lo > 0xdfff)
            return fail("text with a lone UTF-16 surrogate (" + hex4(hi) + ", half of a letter)");
          put_utf8(scratch, 0x10000 + ((static_cast<char32_t>(hi) - 0xd800) << 10) + (lo - 0xdc00));
          i_ += 12;
          continue;
        }
        put_utf8(scratch, static_cast<char32_t>(hi));
        i_ += 6;
        continue;
      }
      default:
        return here("an invalid escape");
    }
    i_ += 2;
  }
  // Checked once at the end because raw bytes were copied in unchecked; the first byte outside
  // ASCII is reason enough to check the whole string.
  for (unsigned char c : scratch)
    if (c >= 0x80) {
      if (auto err = utf8_error(scratch); !err.empty()) return fail("text that is not UTF-8: " + err);
      break;
    }
  return std::string_view(scratch);
}

// Finds where the number ends but leaves i_ at its start, so the caller moves it. A fraction or an
// exponent clears integer, even for a whole value such as 1e2.
Result<size_t> Reader::number_end(bool& integer) {
  size_t j = i_;
  const auto digit = [&](size_t k) { return k < s_.size() && s_[k] >= '0' && s_[k] <= '9'; };
  if (j < s_.size() && s_[j] == '-') ++j;
  if (!digit(j)) return here("not a JSON value");
  // A leading zero stands alone: in "01" the number ends after the 0, and the 1 is left to fail as
  // text out of place.
  if (s_[j] == '0') {
    ++j;
  } else {
    while (digit(j)) ++j;
  }
  integer = true;
  if (j < s_.size() && s_[j] == '.') {
    integer = false;
    ++j;
    if (!digit(j)) return here("a number without digits after its point");
    while (digit(j)) ++j;
  }
  if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
    integer = false;
    ++j;
    if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
    if (!digit(j)) return here("a number without digits in its exponent");
    while (digit(j)) ++j;
  }
  return j;
}

Result<Number> Reader::number() {
  peek();
  const size_t start = i_;
  bool integer = true;
  auto end = number_end(integer);
  if (!end) return Error{end.error()};
  const size_t j = end.value();
  Number n{};
  n.text = s_.substr(start, j - start);
  const char* b = s_.data() + start;
  const char* e = s_.data() + j;
  i_ = j;
  // An integer that fits neither 64-bit type falls through and is read as a double:
  // -9223372036854775809 and 18446744073709551616 both become real.
  if (integer) {
    if (*b == '-') {
      if (std::from_chars(b, e, n.i).ec == std::errc()) {
        n.kind = Number::integer;
        return n;
      }
    } else if (std::from_chars(b, e, n.u).ec == std::errc()) {
      // Up to 2^63 - 1 the value is given as signed; big_unsigned is kept for 2^63 to 2^64 - 1.
      if (n.u <= static_cast<std::uint64_t>(INT64_MAX)) {
        n.kind = Number::integer;
        n.i = static_cast<std::int64_t>(n.u);
      } else {
        n.kind = Number::big_unsigned;
      }
      return n;
    }
  }
  n.kind = Number::real;
  auto r = std::from_chars(b, e, n.d);
  // Out of range both ways: too small reads as zero (as JSON.parse reads it), too large has no double.
  if (r.ec == std::errc::result_out_of_range) n.d = std::strtod(std::string(n.text).c_str(), nullptr);
  else if (r.ec != std::errc()) return here("not a JSON number");
  // 1e400 comes back from strtod as infinity and is refused here, while 1e-400 has become 0 and
  // passes.
  if (!std::isfinite(n.d))
    return fail("number " + std::string(n.text.substr(0, 32)) + " beyond the range of a double");
  return n;
}

// Returns the value as written, without the whitespace around it. For [1,{"a":2}] the stack open
// grows to "[{" and is empty again after the last bracket, which ends the loop.
Result<std::string_view> Reader::skip() {
  const size_t start = (peek(), i_);
  // Containers open and close without recursion: how deep the page nests is its own affair here.
  // A string's own room holds the usual few levels without an allocation per value skipped.
  std::string open;
  for (;;) {
    const char c = peek();
    bool value_done = false;
    if (c == '{' || c == '[') {
      ++i_;
      // An empty container is complete at once and is not pushed, so after the push below an
      // element must follow.
      if (eat(c == '{' ? '}' : ']')) {
        value_done = true;
      } else {
        open.push_back(c);
        if (c == '{') {
          if (peek() != '"') return here("expected a key");
          if (auto k = skip_string(); !k) return Error{k.error()};
          if (!eat(':')) return here("expected ':' after a key");
        }
        // The next turn reads the first element, or the value of the key just passed.
        continue;
      }
    } else if (c == '"') {
      if (auto s = skip_string(); !s) return Error{s.error()};
      value_done = true;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // Only its syntax: a number beyond a double is refused by whoever reads its value.
      bool integer = true;
      auto end = number_end(integer);
      if (!end) return Error{end.error()};
      i_ = end.value();
      value_done = true;
    } else if (literal("true") || literal("false") || literal("null")) {
      value_done = true;
    } else {
      return here(c ? "not a JSON value" : "unexpected end of text");
    }
    // After a value: close what ends here, or go on to the next element.
    while (value_done) {
      // Tested before eat, which would move i_ over whitespace that follows the value.
      if (open.empty()) return s_.substr(start, i_ - start);
      const char o = open.back();
      // A comma promises another element, so "[1,]" fails on the next turn as "not a JSON value"
      // and {"a":1,} here for want of a key.
      if (eat(',')) {
        if (o == '{') {
          if (peek() != '"') return here("expected a key");
          if (auto k = skip_string(); !k) return Error{k.error()};
          if (!eat(':')) return here("expected ':' after a key");
        }
        value_done = false;
      } else if (eat(o == '{' ? '}' : ']')) {
        open.pop_back();
      } else {
        return here(o == '{' ? "expected ',' or '}' in an object" : "expected ',' or ']' in an array");
      }
    }
  }
}

Result<nlohmann::json> Reader::value(ReadError& error) { return value_at(error, 0); }

Result<nlohmann::json> Reader::value_at(ReadError& error, int depth) {
  using json = nlohmann::json;
  // Sets only the reason. The path is put together by the enclosing arrays and objects as the
  // error passes back through them.
  const auto failed = [&](std::string reason) -> Error {
    error.reason = std::move(reason);
    return fail(error.reason);
  };
  const char c = peek();
  // Each level of nesting is a recursive call, so this limit bounds the stack that a text can use
  // up.
  if (depth > kMaxDepth) return failed("values nested deeper than " + std::to_string(kMaxDepth));
  std::string scratch;
  if (c == '"') {
    auto s = string(scratch);
    if (!s) return failed(s.error());
    return json(std::string(s.value()));
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    auto n = number();
    if (!n) return failed(n.error());
    switch (n.value().kind) {
      case Number::integer:
        if (n.value().text[0] == '-') return json(n.value().i);
        // Stored as unsigned although it fits a signed type, so that a non-negative integer has
        // the same JSON type whatever its size; Args::opt_integer tests for that type first.
        return json(static_cast<std::uint64_t>(n.value().i));
      case Number::big_unsigned: return json(n.value().u);
      case Number::real: return json(n.value().d);
    }
  }
  if (literal("true")) return json(true);
  if (literal("false")) return json(false);
  if (literal("null")) return json(nullptr);
  if (c == '[') {
    ++i_;
    json out = json::array();
    if (eat(']')) return out;
    for (size_t k = 0;; ++k) {
      auto v = value_at(error, depth + 1);
      if (!v) {
        // Each level puts its own step in front: a fault in the third element under "params" grows
        // from "[2]" to ".params[2]".
        error.path = "[" + std::to_string(k) + "]" + error.path;
        return Error{v.error()};
      }
      out.push_back(std::move(v.value()));
      if (eat(',')) continue;
      if (eat(']')) return out;
      return failed(here("expected ',' or ']' in an array").text);
    }
  }
  if (c == '{') {
    ++i_;
    json out = json::object();
    if (eat('}')) return out;
    for (;;) {
      auto key = string(scratch);
      if (!key) return failed(key.error());
      // The view may point into scratch, which the next key reuses; the copy also serves the error
      // path.
      std::string k(key.value());
      if (!eat(':')) return failed(here("expected ':' after a key").text);
      auto v = value_at(error, depth + 1);
      if (!v) {
        error.path = "." + k + error.path;
        return Error{v.error()};
      }
      // A repeated key overwrites the earlier value, so the last one wins.
      out[k] = std::move(v.value());
      if (eat(',')) continue;
      if (eat('}')) return out;
      return failed(here("expected ',' or '}' in an object").text);
    }
  }
  return failed(here(c ? "not a JSON value" : "unexpected end of text").text);
}

Result<nlohmann::json> parse(std::string_view text, ReadError& error) {
  Reader r(text);
  auto v = r.value(error);
  if (!v) {
    // The outermost object leaves a dot in front; without it the path reads "params[2]", the form
    // that argument errors show.
    if (!error.path.empty() && error.path[0] == '.') error.path.erase(0, 1);
    return v;
  }
  // value stops right after the first value, so something like "1 2" is caught only here.
  if (!r.at_end()) {
    error.reason = "text after the value at byte " + std::to_string(r.at());
    return fail(error.reason);
  }
  return v;
}

}  // namespace tallowind::jsontext
