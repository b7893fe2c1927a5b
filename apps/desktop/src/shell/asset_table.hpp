#pragma once
// Layout of the generated asset table (written by tools/assetgen.cpp).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tallowind::shell {

struct AssetEntry {
  std::string_view path;  // URL path with a leading "/", e.g. "/index.html"
  std::string_view mime;
  std::uint32_t offset;   // into AssetTable::blob
  std::uint32_t size;     // bytes of the brotli stream
};

struct PageHashes {
  std::string_view page;                    // "/index.html"
  std::span<const std::string_view> hashes;  // "'sha256-...'" of each non-empty inline script
};

struct AssetTable {
  std::span<const AssetEntry> entries;  // sorted by path (byte order)
  const unsigned char* blob;
  std::span<const std::string_view> script_hashes;  // one per embedded script file
  std::span<const PageHashes> page_hashes;           // sorted by page
};

// The table compiled into this executable.
const AssetTable& embedded_assets();

}  // namespace tallowind::shell
