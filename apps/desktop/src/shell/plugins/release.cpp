/*
 * Reads a release manifest and decides whether it offers an update. read_manifest parses the JSON,
 * checks the version, the texts and this platform's entry, and only then compares versions, so a
 * malformed manifest is an error even when nothing newer is offered. Success has two forms: an
 * empty optional for no update, or a filled Release. The signature is only carried along here, not
 * verified.
 */
#include "shell/plugins/release.hpp"

#include <glib.h>

#include "common/owners.hpp"

#include <charconv>

namespace tallowind::shell::plugins {

using nlohmann::json;

namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Refuses leading zeros and values beyond 64 bits: "0" and "10" pass, "01" and
// "18446744073709551616" do not.
std::optional<std::uint64_t> number(std::string_view s) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Keeps empty parts, which the callers need in order to refuse "1..2": it splits into "1", "" and
// "2". The parts are views and last only as long as the text behind s.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

Error malformed(const std::string& why) { return fail("the release manifest is malformed: " + why); }

bool url_allowed(const std::string& url) {
  GUriPtr uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) return false;
  std::string scheme = g_uri_get_scheme(uri.get());
  // GLib returns null for an address without a host; as an empty string it fails both checks
  // below.
  std::string host = g_uri_get_host(uri.get()) ? g_uri_get_host(uri.get()) : "";
  if (scheme == "https") return !host.empty();
  // plain http only to this machine (local test servers); the signature guards the bytes
  // either way, but a public download goes over TLS
  return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // Build metadata is cut off first because it may hold dashes: "1.0.0+a-b" has no pre-release
  // part. It is checked but not stored, so versions that differ only there compare as equal.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.'))
      if (id.empty() || id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                            std::string_view::npos)
        return std::nullopt;
    text = text.substr(0, plus);
  }
  Version v;
  // The first dash ends the core; later ones belong to the identifiers, so "1.0.0-rc-1.2" gives
  // "rc-1" and "2".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (id.empty() || id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                            std::string_view::npos)
        return std::nullopt;
      // compare_versions orders numeric identifiers by length first, which holds only without
      // leading zeros.
      if (all_digits(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto a = number(core[0]), b = number(core[1]), c = number(core[2]);
  if (!a || !b || !c) return std::nullopt;
  v.major = *a;
  v.minor = *b;
  v.patch = *c;
  return v;
}

int compare_versions(const Version& a, const Version& b) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (int c = cmp(a.major, b.major)) return c;
  if (int c = cmp(a.minor, b.minor)) return c;
  if (int c = cmp(a.patch, b.patch)) return c;
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? 1 : -1;  // 1.0.0 > 1.0.0-rc.1
  // For rc.2 against rc.10, "rc" ties, then "2" is shorter than "10", so the result is -1.
  for (std::size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
    const auto &x = a.pre[i], &y = b.pre[i];
    bool xn = all_digits(x), yn = all_digits(y);
    if (xn && yn) {
      // no leading zeros, so the longer one is the larger number
      if (int c = x.size() != y.size() ? cmp(x.size(), y.size()) : cmp(x, y)) return c;
    } else if (xn != yn) {
      return xn ? -1 : 1;  // numeric identifiers sort before alphanumeric ones
    } else if (int c = cmp(x, y)) {
      return c;
    }
  }
  // The shared identifiers are all equal; the longer list is the later version, so 1.0.0-rc comes
  // before 1.0.0-rc.1.
  return cmp(a.pre.size(), b.pre.size());
}

std::string_view platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

Result<std::optional<Release>> read_manifest(std::string_view text, std::string_view current_version) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return malformed("not JSON");
  if (!doc.is_object()) return malformed("not a JSON object");
  auto text_field = [&](const json& obj, const char* key) -> const std::string* {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* version = text_field(doc, "version");
  if (!version) return malformed("no version");
  auto offered = parse_version(*version);
  if (!offered) return malformed("version " + json(*version).dump() + " is not a version number");
  auto current = parse_version(current_version);
  if (!current) return fail("this program's version " + std::string(current_version) + " is not a version number");

  Release r;
  // front() needs a non-empty string, which the successful parse_version has ensured. "v1.2.0" is
  // stored as "1.2.0".
  r.version = version->front() == 'v' || version->front() == 'V' ? version->substr(1) : *version;
  r.current_version = std::string(current_version);
  // text_field gives null for a missing field and a wrong type alike, so a wrong type has to be
  // caught here; absent or null is accepted.
  for (const char* key : {"notes", "pub_date"}) {
    auto it = doc.find(key);
    if (it != doc.end() && !it->is_null() && !it->is_string()) return malformed(std::string(key) + " is not text");
  }
  if (const auto* notes = text_field(doc, "notes")) r.notes = *notes;
  if (const auto* date = text_field(doc, "pub_date")) r.date = *date;

  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return malformed("no platforms");
  auto entry = platforms->find(std::string(platform_key()));
  if (entry == platforms->end() || !entry->is_object())
    return malformed("no entry for " + std::string(platform_key()));
  const std::string* url = text_field(*entry, "url");
  const std::string* signature = text_field(*entry, "signature");
  if (!url || url->empty()) return malformed("no download address for " + std::string(platform_key()));
  if (!signature || signature->empty()) return malformed("the release for " + std::string(platform_key()) + " is unsigned");
  if (!url_allowed(*url)) return malformed("the download address must be https");
  r.url = *url;
  r.signature = *signature;

  // Equal or older is a normal outcome, not an error: 1.2.0 offered to 1.2.0 gives an empty
  // optional, offered to 1.2.0-rc.1 it gives the release.
  if (compare_versions(*offered, *current) <= 0) return std::optional<Release>{};
  return std::optional<Release>{std::move(r)};
}

// A missing date or notes becomes null, so the page finds the same four keys in each record.
json release_record(const Release& r) {
  return {{"version", r.version},
          {"currentVersion", r.current_version},
          {"date", r.date ? json(*r.date) : json(nullptr)},
          {"body", r.notes ? json(*r.notes) : json(nullptr)}};
}

}  // namespace tallowind::shell::plugins
