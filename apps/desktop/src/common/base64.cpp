/*
 * Converts between bytes and base64 text, three bytes to four letters at a time. Decoding takes
 * only the one spelling that encoding would produce, so two different texts never decode to the
 * same bytes.
 */
#include "common/base64.hpp"

namespace tallowind {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64_encode(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // Without the unsigned casts a byte from 0x80 up could be sign-extended and spoil its
    // neighbours' bits.
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte left gives two letters and "==", two give three letters and "=": "M" (77) becomes 19
  // and 16, "TQ==".
  if (std::size_t rest = in.size() - i) {
    unsigned v = (unsigned char)in[i] << 16 | (rest == 2 ? (unsigned char)in[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(in.size() / 4 * 3);
  for (std::size_t i = 0; i < in.size(); i += 4) {
    bool last = i + 4 == in.size();
    int a = sextet(in[i]), b = sextet(in[i + 1]);
    // -2 marks padding and -1 a bad letter. Padding counts only in the last group, and a third '='
    // needs a fourth, so "TQ=A" is refused.
    int c = in[i + 2] == '=' && last && in[i + 3] == '=' ? -2 : sextet(in[i + 2]);
    int d = in[i + 3] == '=' && last ? -2 : sextet(in[i + 3]);
    if (a < 0 || b < 0 || c == -1 || d == -1) return std::nullopt;
    out += static_cast<char>(a << 2 | b >> 4);
    if (c == -2) {
      if (b & 15) return std::nullopt;  // non-canonical padding bits
      break;
    }
    out += static_cast<char>((b & 15) << 4 | c >> 2);
    if (d == -2) {
      // With two bytes in the group the third letter's low 2 bits must be zero: "TWE=" passes,
      // "TWF=" does not.
      if (c & 3) return std::nullopt;
      break;
    }
    out += static_cast<char>((c & 3) << 6 | d);
  }
  return out;
}

}  // namespace tallowind
