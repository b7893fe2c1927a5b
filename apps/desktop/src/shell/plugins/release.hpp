#pragma once
// The release manifest the updater fetches, and version order.
//
// Manifest (JSON):
//   { "version": "0.1.7", "notes": "...", "pub_date": "2026-12-01T09:00:00Z",
//     "platforms": { "linux-x86_64": { "url": "https://.../tallowind", "signature": "<minisign .sig, base64>" } } }
// The archive at url is the new executable itself; signature is its minisign signature file.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace tallowind::shell::plugins {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers; empty for a release
};

// "1.2.3", "v1.2.3", "1.2.3-beta.2", "1.2.3+build" (build metadata is ignored).
std::optional<Version> parse_version(std::string_view text);
// Semantic-version precedence: negative, zero or positive.
int compare_versions(const Version& a, const Version& b);

struct Release {
  std::string version;
  std::string current_version;
  std::optional<std::string> date;
  std::optional<std::string> notes;
  std::string url;
  std::string signature;
};

// This build's key in the manifest's "platforms", e.g. "linux-x86_64".
std::string_view platform_key();

// The release the manifest offers for this platform when it is newer than current_version, or
// nothing. A manifest that is not as above is an error, so nothing is ever fetched from it.
Result<std::optional<Release>> read_manifest(std::string_view text, std::string_view current_version);

// What the page receives from check: {version, currentVersion, date, body}.
nlohmann::json release_record(const Release& r);

}  // namespace tallowind::shell::plugins
