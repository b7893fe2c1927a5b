/*
 * Finds entries in the sorted asset table and decompresses them. resolve() turns a request path
 * into candidate keys and tries each with find(); the entry it returns is then passed to get(),
 * which unpacks its part of the blob. Entries and hash views point into the table, so they are
 * valid only while its data lives.
 */
#include "shell/assets.hpp"

#include <algorithm>
#include <memory>

#include <brotli/decode.h>

namespace tallowind::shell {

const AssetEntry* Assets::find(std::string_view key) const {
  auto it = std::lower_bound(table_.entries.begin(), table_.entries.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.path < k; });
  if (it == table_.entries.end() || it->path != key) return nullptr;
  return &*it;
}

Result<std::string> Assets::get(const AssetEntry& e) const {
  std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> dec(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!dec) return fail("brotli decoder could not be created");
  std::string out;
  out.resize(std::max<std::size_t>(e.size * 4, 4096));
  const uint8_t* in = table_.blob + e.offset;
  size_t avail_in = e.size;
  size_t total = 0;
  for (;;) {
    size_t avail_out = out.size() - total;
    // Worked out anew on each pass, since the resize below may move the buffer. total counts the
    // bytes written so far: a buffer of 4096 that fills up becomes 8192 and writing goes on at
    // 4096.
    uint8_t* next_out = reinterpret_cast<uint8_t*>(out.data()) + total;
    auto r = BrotliDecoderDecompressStream(dec.get(), &avail_in, &in, &avail_out, &next_out, &total);
    if (r == BROTLI_DECODER_RESULT_SUCCESS) break;
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      out.resize(out.size() * 2);
      continue;
    }
    // The whole stream was offered at once, so a request for more input means that it is cut
    // short, and it fails here like a corrupt one.
    return fail("asset " + std::string(e.path) + " is not a valid brotli stream");
  }
  out.resize(total);
  return out;
}

std::vector<std::string_view> Assets::script_hashes() const {
  return {table_.script_hashes.begin(), table_.script_hashes.end()};
}

std::vector<std::string_view> Assets::page_hashes(std::string_view page) const {
  for (const auto& p : table_.page_hashes)
    if (p.page == page) return {p.hashes.begin(), p.hashes.end()};
  return {};
}

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Two characters must follow the '%': "%2F" gives 2 * 16 + 15 = 47, a '/', while a final "%2"
    // is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

const AssetEntry* Assets::resolve(std::string_view url_path) const {
  std::string_view p = url_path;
  // "/docs/" becomes "docs", which tries "/docs", "/docs.html", "/docs/index.html" and then
  // "/index.html". The slash is cut before decoding, so a trailing "%2F" stays part of the name.
  if (p.ends_with('/')) p.remove_suffix(1);
  std::string path = percent_decode(p);
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";
  // Keys are compared exactly: ".." or a decoded NUL never names a file, and ends in the fallback.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if (const AssetEntry* e = find("/" + candidate)) return e;
  }
  return nullptr;
}

}  // namespace tallowind::shell
