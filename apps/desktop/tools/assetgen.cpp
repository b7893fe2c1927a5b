// Build-time asset generator: turns a web export folder into a sorted table of brotli streams.
//   tallowind-assetgen <web dir> <out dir>
// Writes <out dir>/assets.bin (all streams back to back, pulled in with .incbin) and
// <out dir>/assets_table.cpp (paths, MIME types, offsets, SHA-256 script hashes).
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <brotli/encode.h>
#include <openssl/evp.h>

namespace fs = std::filesystem;

namespace {

struct File {
  std::string key;  // "/index.html"
  fs::path source;
  std::string mime;
  std::string compressed;
};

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

std::string brotli(const std::string& data) {
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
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
  unsigned char b64[128];
  int n = EVP_EncodeBlock(b64, digest, len);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), n) + "'";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Hashes of the page's non-empty inline scripts (script elements without a src attribute).
std::vector<std::string> inline_script_hashes(const std::string& html) {
  std::vector<std::string> out;
  const std::string low = lower(html);
  size_t pos = 0;
  while ((pos = low.find("<script", pos)) != std::string::npos) {
    size_t after = pos + 7;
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

std::string cpp_string(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tallowind-assetgen <web dir> <out dir>\n";
    return 2;
  }
  try {
    const fs::path web = fs::canonical(argv[1]);
    const fs::path out_dir = argv[2];
    fs::create_directories(out_dir);

    std::vector<File> files;
    for (const auto& e : fs::recursive_directory_iterator(web)) {
      if (!e.is_regular_file()) continue;
      File f;
      f.key = "/" + fs::relative(e.path(), web).generic_string();
      f.source = e.path();
      f.mime = mime_for(f.key);
      files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });

    std::vector<std::string> script_hashes;
    std::map<std::string, std::vector<std::string>> page_hashes;
    for (const auto& f : files) {
      auto ext = lower(fs::path(f.key).extension().string());
      if (ext == ".js" || ext == ".mjs") script_hashes.push_back(script_hash(read_all(f.source)));
      if (ext == ".html") {
        auto h = inline_script_hashes(read_all(f.source));
        if (!h.empty()) page_hashes[f.key] = std::move(h);
      }
    }

    // Compressing at the highest quality is the slow part: spread it over the cores.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    std::exception_ptr failure;
    std::mutex failure_lock;
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < n; ++t)
      workers.emplace_back([&] {
        for (size_t i; (i = next++) < files.size();) {
          try {
            files[i].compressed = brotli(read_all(files[i].source));
          } catch (...) {
            std::lock_guard g(failure_lock);
            failure = std::current_exception();
          }
        }
      });
    for (auto& w : workers) w.join();
    if (failure) std::rethrow_exception(failure);

    const fs::path bin = fs::absolute(out_dir / "assets.bin");
    std::ofstream blob(bin, std::ios::binary | std::ios::trunc);
    std::ostringstream table;
    size_t offset = 0;
    for (const auto& f : files) {
      blob.write(f.compressed.data(), static_cast<std::streamsize>(f.compressed.size()));
      table << "    {" << cpp_string(f.key) << "sv, " << cpp_string(f.mime) << "sv, " << offset << "u, "
            << f.compressed.size() << "u},\n";
      offset += f.compressed.size();
    }
    blob.close();
    if (!blob) throw std::runtime_error("cannot write " + bin.string());

    std::ofstream cpp(out_dir / "assets_table.cpp", std::ios::trunc);
    cpp << "// Generated by tallowind-assetgen from " << web.generic_string() << "; do not edit.\n"
        << "#include \"shell/asset_table.hpp\"\n\n"
        << "using namespace std::string_view_literals;\n\n"
        << "asm(" << cpp_string(".section .rodata\n.balign 16\ntallowind_asset_blob:\n.incbin \"" + bin.string() +
                                  "\"\n.byte 0\n.previous\n")
        << ");\n"
        << "extern \"C\" const unsigned char tallowind_asset_blob[];\n\n"
        << "namespace tallowind::shell {\nnamespace {\n\n"
        << "constexpr AssetEntry kEntries[] = {\n" << table.str() << "};\n\n"
        << "constexpr std::string_view kScriptHashes[] = {\n";
    for (const auto& h : script_hashes) cpp << "    " << cpp_string(h) << "sv,\n";
    if (script_hashes.empty()) cpp << "    \"\"sv,\n";
    cpp << "};\n\n";
    int i = 0;
    for (const auto& [page, hashes] : page_hashes) {
      cpp << "constexpr std::string_view kPage" << i++ << "[] = {";
      for (const auto& h : hashes) cpp << cpp_string(h) << "sv, ";
      cpp << "};\n";
    }
    cpp << "constexpr PageHashes kPages[] = {\n";
    i = 0;
    for (const auto& [page, hashes] : page_hashes) cpp << "    {" << cpp_string(page) << "sv, kPage" << i++ << "},\n";
    if (page_hashes.empty()) cpp << "    {\"\"sv, {}},\n";
    cpp << "};\n\n}  // namespace\n\n"
        << "const AssetTable& embedded_assets() {\n"
        << "  static const AssetTable table{kEntries, tallowind_asset_blob, std::span(kScriptHashes, "
        << script_hashes.size() << "), std::span(kPages, " << page_hashes.size() << ")};\n"
        << "  return table;\n}\n\n}  // namespace tallowind::shell\n";
    cpp.close();
    if (!cpp) throw std::runtime_error("cannot write the table source");
    std::cout << "embedded " << files.size() << " assets, " << offset << " bytes of brotli, "
              << script_hashes.size() << " script hashes, " << page_hashes.size() << " pages with inline scripts\n";
  } catch (const std::exception& e) {
    std::cerr << "tallowind-assetgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
