/*
 * Decides whether an address may be opened: check_url_allowed tests its form, then tries the
 * patterns of the same scheme until one admits it. Web addresses are matched in two parts, host
 * and remainder, and mail and telephone addresses as address and query, so that a "*" in one part
 * cannot reach into the next. Both ways rest on glob_match, which takes the characters a "*" may
 * not cover.
 */
#include "shell/plugins/url_allow_list.hpp"

#include <glib.h>

#include "common/owners.hpp"

#include <algorithm>
#include <cctype>

namespace tallowind::shell::plugins {

namespace {

constexpr std::string_view kHostEnd = "/?#@:\\";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view scheme_of(std::string_view s) {
  auto colon = s.find(':');
  return colon == std::string_view::npos ? std::string_view{} : s.substr(0, colon);
}

// "https://host:port" and the rest, with the first part lower-cased.
std::pair<std::string, std::string_view> split_web(std::string_view s) {
  auto start = s.find("://");
  if (start == std::string_view::npos) return {lower(s), {}};
  auto end = s.find_first_of("/?#", start + 3);
  if (end == std::string_view::npos) end = s.size();
  return {lower(s.substr(0, end)), s.substr(end)};
}

bool web_match(std::string_view pattern, std::string_view url) {
  auto [p_head, p_rest] = split_web(pattern);
  auto [u_head, u_rest] = split_web(url);
  return glob_match(p_head, u_head, kHostEnd) && glob_match(p_rest, u_rest);
}

bool address_match(std::string_view pattern, std::string_view url) {
  auto p_q = pattern.find('?');
  std::string_view p_addr = pattern.substr(0, p_q);
  std::string_view p_query = p_q == std::string_view::npos ? std::string_view{} : pattern.substr(p_q + 1);
  bool any_query = false;
  if (p_q == std::string_view::npos && p_addr.size() > 1 && p_addr.back() == '*' && p_addr[p_addr.size() - 2] != '*' &&
      p_addr[p_addr.size() - 2] != ':') {
    p_addr.remove_suffix(1);
    any_query = true;
  }
  auto u_q = url.find('?');
  std::string_view u_addr = url.substr(0, u_q);
  std::string_view u_query = u_q == std::string_view::npos ? std::string_view{} : url.substr(u_q + 1);
  if (!glob_match(lower(p_addr), lower(u_addr), "@,;/?")) return false;
  if (any_query) return true;
  // A pattern without a query admits just addresses without one.
  if (p_q == std::string_view::npos) return u_q == std::string_view::npos;
  return u_q != std::string_view::npos && glob_match(p_query, u_query);
}

}  // namespace

bool glob_match(std::string_view p, std::string_view t, std::string_view except) {
  // iterative matcher with one backtrack point, linear in practice
  std::size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (pi < p.size() && p[pi] == t[ti]) {
      ++pi;
      ++ti;
    } else if (star != std::string_view::npos && except.find(t[mark]) == std::string_view::npos) {
      // On a mismatch the latest star takes one more character, t[mark], and matching resumes
      // after it. For "a*c" against "abcc" it takes "b", then the first "c", and the last "c"
      // completes the match. A character in except cannot be taken, so the match fails there.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

Result<void> check_url_allowed(std::string_view url, const std::vector<std::string>& patterns) {
  std::string text(url);
  if (text.empty()) return fail("cannot open an empty address");
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return fail("not opening " + text + ": the address contains a blank or control character");
  if (!g_uri_is_valid(text.c_str(), G_URI_FLAGS_ENCODED, nullptr)) return fail("not opening " + text + ": not a valid address");
  std::string scheme = lower(scheme_of(text));
  bool web = scheme == "http" || scheme == "https";
  if (!web && scheme != "mailto" && scheme != "tel")
    return fail("not opening " + text + ": only web, mail and telephone addresses are opened");
  if (web) {
    GUriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
    bool has_user = uri && g_uri_get_userinfo(uri.get());
    bool has_host = uri && g_uri_get_host(uri.get()) && *g_uri_get_host(uri.get());
    // Some address parsers read a backslash as a slash, which would move the end of the host, so
    // such an address is refused before matching.
    if (has_user || !has_host || text.find('\\') != std::string::npos)
      return fail("not opening " + text + ": not a plain web address");
  }
  for (const auto& pattern : patterns) {
    std::string p_scheme = lower(scheme_of(pattern));
    // Schemes are compared as plain text, so a "*" in a pattern's scheme stands for nothing.
    if (p_scheme != scheme) continue;
    if (web ? web_match(pattern, text) : address_match(pattern, text)) return {};
  }
  return fail("not opening " + text + ": the address is not on this program's list of allowed addresses");
}

}  // namespace tallowind::shell::plugins
