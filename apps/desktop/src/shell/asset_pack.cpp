/*
 * Packs the files of a web folder into brotli streams and gathers the SHA-256 hashes of its
 * scripts. pack_web_dir() lists and sorts the files, hashes the scripts from their uncompressed
 * text on the calling thread, then compresses on several threads that share one index counter.
 * load_web_dir() joins the streams into one blob and lays an AssetTable over the result. That
 * table holds only views, so it is usable just as long as the LoadedAssets it belongs to.
 */
#include "shell/asset_pack.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include "common/base64.hpp"

namespace tallowind::shell {

namespace fs = std::filesystem;

namespace {

std::string mime_for(const std::string& key) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"}, {".map", "application/json"},
      {".webmanifest", "application/manifest+json"}, {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"}, {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},
      {".gif", "image/gif"}, {".webp", "image/webp"}, {".ico", "image/vnd.microsoft.icon"},
      {".woff2", "font/woff2"}, {".woff", "font/woff"}, {".ttf", "font/ttf"}, {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"}, {".xml", "application/xml"},
  };
  // The extension is lowercased, so "/A.PNG" is found as ".png". "_headers" has no extension and
  // is matched by its whole name further down.
  auto ext = fs::path(key).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = kTypes.find(ext);
  if (it != kTypes.end()) return it->second;
  if (fs::path(key).filename() == "_headers") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string brotli(const std::string& data, int quality) {
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  std::string out(size, '\0');
  // size goes in as the room in out and comes back as the bytes written, which is what the resize
  // below trims to.
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

// "'sha256-<base64>'" of the bytes, the form a content security policy takes.
std::string script_hash(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  return "'sha256-" + base64_encode(std::string_view(reinterpret_cast<const char*>(digest), len)) + "'";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Hashes of the page's non-empty inline scripts (script elements without a src attribute).
std::vector<std::string> inline_script_hashes(const std::string& html) {
  std::vector<std::string> out;
  // Lowercasing goes byte for byte, so an offset found in low is valid in html too. Tags are
  // searched in low, but the body is cut from html, because the hash must cover the script exactly
  // as written.
  const std::string low = lower(html);
  size_t pos = 0;
  while ((pos = low.find("<script", pos)) != std::string::npos) {
    size_t after = pos + 7;
    // The tag name has to end here: "<scripts>" begins with the same seven characters and is
    // passed over.
    if (after < low.size() && !(std::isspace(static_cast<unsigned char>(low[after])) || low[after] == '>')) {
      pos = after;
      continue;
    }
    size_t open_end = low.find('>', after);
    if (open_end == std::string::npos) break;
    std::string attrs = low.substr(after, open_end - after);
    size_t close = low.find("</script", open_end + 1);
    if (close == std::string::npos) break;
    bool has_src = false;
    for (size_t a = attrs.find("src"); a != std::string::npos; a = attrs.find("src", a + 3)) {
      // "src" counts only where an attribute name starts and with '=' after it. In "data-src=" the
      // character before it is '-', so that script is still treated as inline.
      bool starts = a == 0 || std::isspace(static_cast<unsigned char>(attrs[a - 1]));
      size_t e = a + 3;
      while (e < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[e]))) ++e;
      if (starts && e < attrs.size() && attrs[e] == '=') has_src = true;
    }
    std::string body = html.substr(open_end + 1, close - open_end - 1);
    if (!has_src && !body.empty()) out.push_back(script_hash(body));
    pos = close + 8;
  }
  return out;
}

}  // namespace

PackedAssets pack_web_dir(const fs::path& dir, int quality) {
  const fs::path web = fs::canonical(dir);
  PackedAssets out;
  std::vector<fs::path> sources;
  for (const auto& e : fs::recursive_directory_iterator(web)) {
    if (!e.is_regular_file()) continue;
    out.files.push_back({"/" + fs::relative(e.path(), web).generic_string(), {}, {}});
  }
  // Directory iteration has no fixed order, and Assets::find() does a binary search that needs the
  // keys in byte order.
  std::sort(out.files.begin(), out.files.end(), [](const PackedFile& a, const PackedFile& b) { return a.key < b.key; });
  for (auto& f : out.files) {
    f.mime = mime_for(f.key);
    // Filled after the sort, so that sources[i] is the file behind files[i] in both loops below.
    // The leading "/" is dropped because joining an absolute path would replace web instead of
    // extending it.
    sources.push_back(web / f.key.substr(1));
  }

  for (size_t i = 0; i < out.files.size(); ++i) {
    const auto& key = out.files[i].key;
    auto ext = lower(fs::path(key).extension().string());
    if (ext == ".js" || ext == ".mjs") out.script_hashes.push_back(script_hash(read_all(sources[i])));
    if (ext == ".html") {
      auto h = inline_script_hashes(read_all(sources[i]));
      if (!h.empty()) out.page_hashes[key] = std::move(h);
    }
  }

  // Compression is the slow part: spread it over the cores.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  std::exception_ptr failure;
  std::mutex failure_lock;
  unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < n; ++t)
    workers.emplace_back([&] {
      // next++ hands each index to one thread only, so the writes to files[i] need no lock. With 3
      // files and 2 threads, 0, 1 and 2 are claimed once, and the claims of 3 and 4 end the
      // threads.
      for (size_t i; (i = next++) < out.files.size();) {
        try {
          out.files[i].compressed = brotli(read_all(sources[i]), quality);
        } catch (...) {
          // An exception that left the thread function would end the process, so it is stored
          // instead. The thread goes on with the next file, and if several fail, the one stored
          // last is reported.
          std::lock_guard g(failure_lock);
          failure = std::current_exception();
        }
      }
    });
  // All threads are joined before the rethrow: they use this function's locals by reference, and
  // destroying a joinable std::thread terminates the process.
  for (auto& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);
  return out;
}

std::unique_ptr<LoadedAssets> load_web_dir(const fs::path& web) {
  auto l = std::make_unique<LoadedAssets>();
  l->packed = pack_web_dir(web, 4);
  size_t total = 0;
  for (const auto& f : l->packed.files) total += f.compressed.size();
  l->blob.reserve(total);
  for (const auto& f : l->packed.files) {
    // The offset is the blob's length before this stream is appended: streams of 300 and 120 bytes
    // get offsets 0 and 300.
    l->entries.push_back({f.key, f.mime, static_cast<std::uint32_t>(l->blob.size()),
                          static_cast<std::uint32_t>(f.compressed.size())});
    l->blob += f.compressed;
  }
  for (const auto& h : l->packed.script_hashes) l->scripts.emplace_back(h);
  for (const auto& [page, hashes] : l->packed.page_hashes) {
    auto& list = l->page_lists.emplace_back();
    for (const auto& h : hashes) list.emplace_back(h);
  }
  size_t i = 0;
  // The spans are taken in a second pass, when the lists have stopped growing. Both passes walk
  // the same map in key order, so list i belongs to page i and the pages come out sorted.
  for (const auto& [page, hashes] : l->packed.page_hashes) l->pages.push_back({page, l->page_lists[i++]});
  l->table = AssetTable{l->entries, reinterpret_cast<const unsigned char*>(l->blob.data()), l->scripts, l->pages};
  return l;
}

}  // namespace tallowind::shell
