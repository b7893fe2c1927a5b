/*
 * Turns the rule lines of a repeating event into concrete start times, and converts between ISO
 * text and epoch milliseconds. The expansion first reads the RRULE and EXDATE lines, then walks
 * the calendar day by day from the start date and tests each day against the rule. A matching day
 * is combined with the start's local wall-clock time, so a 09:00 event stays at 09:00 when
 * daylight saving shifts the offset. Results are compared as instants, which lets limits and
 * exclusions be written in different zones. No state is kept between calls.
 */
#include "recurrence.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace calendar {

namespace {

// The defaults mean "no limit": a negative count is unbounded and until_ms lies beyond any real
// date. In byday, "2TU" is stored as {2, 2} and "-1FR" as {-1, 5}.
struct Rule {
  std::string freq;
  int interval = 1;
  long count = -1;
  int64_t until_ms = INT64_MAX;
  std::vector<std::pair<int, int>> byday;  // (ordinal or 0, weekday 1=Mon..7=Sun)
  std::vector<int> bymonthday;
};

// Returns 0 for an unknown code. The numbers equal GLib's weekday values, so the two can be
// compared directly.
int weekday_of(const std::string& code) {
  static const char* names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  for (int i = 0; i < 7; i++)
    if (code == names[i]) return i + 1;
  return 0;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t a = 0;
  // With <=, a trailing separator still yields a last empty piece: "a," gives "a" and "", and
  // empty input gives one empty string.
  while (a <= s.size()) {
    size_t b = s.find(sep, a);
    if (b == std::string::npos) b = s.size();
    out.push_back(s.substr(a, b - a));
    a = b + 1;
  }
  return out;
}

// The caller must unref the result. An empty or unknown name falls back to UTC, so it is not null.
GTimeZone* zone_of(const std::string& zone) {
  GTimeZone* tz = zone.empty() ? nullptr : g_time_zone_new_identifier(zone.c_str());
  return tz ? tz : g_time_zone_new_utc();
}

// A compact iCalendar date-time (20260302T090000, with Z for UTC) in the given zone.
int64_t compact_ms(const std::string& v, const std::string& zone) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  // The field widths cut up digits that have no separators. Offset 9 skips the date and the "T"; a
  // bare date such as 20260302 keeps midnight.
  if (v.size() >= 8 && std::sscanf(v.c_str(), "%4d%2d%2d", &y, &mo, &d) == 3) {
    if (v.size() >= 15) std::sscanf(v.c_str() + 9, "%2d%2d%2d", &h, &mi, &s);
    GTimeZone* tz = (!v.empty() && v.back() == 'Z') ? g_time_zone_new_utc() : zone_of(zone);
    GDateTime* dt = g_date_time_new(tz, y, mo, d, h, mi, s);
    g_time_zone_unref(tz);
    // GLib returns null for impossible fields such as month 13. INT64_MIN reports that to the
    // caller, since 0 is a real time.
    if (!dt) return INT64_MIN;
    int64_t ms = g_date_time_to_unix(dt) * 1000;
    g_date_time_unref(dt);
    return ms;
  }
  return INT64_MIN;
}

// Unknown parts are skipped, while a bad weekday code or an unlisted FREQ gives false, which makes
// expand return nothing. INTERVAL is kept at 1 or more because expand divides by it.
bool parse_rule(const std::string& value, const std::string& zone, Rule& r) {
  for (const auto& part : split(value, ';')) {
    auto eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string k = part.substr(0, eq), v = part.substr(eq + 1);
    if (k == "FREQ") r.freq = v;
    else if (k == "INTERVAL") r.interval = std::max(1, std::atoi(v.c_str()));
    else if (k == "COUNT") r.count = std::max(0L, std::atol(v.c_str()));
    else if (k == "UNTIL") r.until_ms = compact_ms(v, zone);
    else if (k == "BYDAY") {
      for (const auto& d : split(v, ',')) {
        if (d.size() < 2) return false;
        int wd = weekday_of(d.substr(d.size() - 2));
        if (!wd) return false;
        r.byday.push_back({std::atoi(d.substr(0, d.size() - 2).c_str()), wd});
      }
    } else if (k == "BYMONTHDAY") {
      for (const auto& d : split(v, ',')) r.bymonthday.push_back(std::atoi(d.c_str()));
    }
  }
  return r.freq == "DAILY" || r.freq == "WEEKLY" || r.freq == "MONTHLY" || r.freq == "YEARLY";
}

int days_in_month(int y, int m) { return g_date_get_days_in_month(GDateMonth(m), GDateYear(y)); }

bool month_day_matches(const GDate* d, int md) {
  int dim = days_in_month(g_date_get_year(d), g_date_get_month(d));
  int day = g_date_get_day(d);
  // Negative days count back from the month's end: in a 30-day month -1 gives 30 - 1 + 1 = 30. Day
  // 31 simply has no match there.
  return md > 0 ? day == md : day == dim + md + 1;
}

bool weekday_matches(const GDate* d, int ordinal, int wd) {
  if (int(g_date_get_weekday(d)) != wd) return false;
  if (ordinal == 0) return true;
  int day = g_date_get_day(d);
  int dim = days_in_month(g_date_get_year(d), g_date_get_month(d));
  // Day 15 gives 14 / 7 + 1 = 3, the third such weekday. From the end of a 31-day month, day 25
  // gives 6 / 7 + 1 = 1, the last one, and day 24 gives 2.
  return ordinal > 0 ? (day - 1) / 7 + 1 == ordinal : (dim - day) / 7 + 1 == -ordinal;
}

}  // namespace

int64_t parse_time_ms(const std::string& text, bool* ok, const std::string& zone) {
  // Unlike zone_of, an unknown zone stays null here, so text without an offset is refused instead
  // of being read as UTC.
  GTimeZone* tz = zone.empty() ? nullptr : g_time_zone_new_identifier(zone.c_str());
  GDateTime* dt = g_date_time_new_from_iso8601(text.c_str(), tz);
  if (tz) g_time_zone_unref(tz);
  if (ok) *ok = dt != nullptr;
  if (!dt) return 0;
  int64_t ms = g_date_time_to_unix(dt) * 1000 + g_date_time_get_microsecond(dt) / 1000;
  g_date_time_unref(dt);
  return ms;
}

int64_t date_ms(const std::string& ymd, bool* ok) {
  int y, m, d;
  // The checks run left to right, so y, m and d are read after sscanf has filled all three. The
  // last check refuses dates such as 30 February.
  bool good = ymd.size() == 10 && std::sscanf(ymd.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 && g_date_valid_dmy(d, GDateMonth(m), GDateYear(y));
  if (ok) *ok = good;
  if (!good) return 0;
  GDateTime* dt = g_date_time_new_utc(y, m, d, 0, 0, 0);
  int64_t ms = g_date_time_to_unix(dt) * 1000;
  g_date_time_unref(dt);
  return ms;
}

std::string format_time(int64_t ms, const std::string& zone) {
  GTimeZone* tz = zone_of(zone);
  GDateTime* utc = g_date_time_new_from_unix_utc(ms / 1000);
  GDateTime* local = g_date_time_to_timezone(utc, tz);
  gchar* s = g_date_time_format(local, "%Y-%m-%dT%H:%M:%S%:z");
  std::string out = s;
  g_free(s);
  g_date_time_unref(local);
  g_date_time_unref(utc);
  g_time_zone_unref(tz);
  // Any zone at zero offset is shortened to "Z", not just UTC.
  if (out.size() > 6 && out.compare(out.size() - 6, 6, "+00:00") == 0) out = out.substr(0, out.size() - 6) + "Z";
  return out;
}

std::string format_utc_compact(int64_t ms) {
  GDateTime* utc = g_date_time_new_from_unix_utc(ms / 1000);
  gchar* s = g_date_time_format(utc, "%Y%m%dT%H%M%SZ");
  std::string out = s;
  g_free(s);
  g_date_time_unref(utc);
  return out;
}

std::vector<Occurrence> expand(const std::vector<std::string>& lines, const std::string& start, bool all_day,
                               const std::string& zone, int64_t from_ms, int64_t to_ms, size_t cap) {
  std::vector<Occurrence> out;
  Rule rule;
  bool have_rule = false;
  std::set<int64_t> exdates;
  // All-day events are worked out in UTC so that their limits and EXDATE values line up with the
  // midnight UTC that date_ms returns.
  std::string tzname = all_day ? "UTC" : zone;
  for (const auto& line : lines) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string head = line.substr(0, colon), value = line.substr(colon + 1);
    if (head == "RRULE") have_rule = parse_rule(value, tzname, rule);
    else if (head.rfind("EXDATE", 0) == 0) {
      std::string exzone = tzname;
      auto p = head.find("TZID=");
      // Without a later ';' the computed length is huge, and substr stops at the end of the text.
      if (p != std::string::npos) exzone = head.substr(p + 5, head.find(';', p) - p - 5);
      for (const auto& v : split(value, ',')) {
        int64_t t = compact_ms(v, exzone);
        if (t != INT64_MIN) exdates.insert(t);
      }
    }
  }
  if (!have_rule) return out;

  GTimeZone* tz = zone_of(tzname);
  int y, mo, d, h = 0, mi = 0, s = 0;
  if (all_day) {
    if (std::sscanf(start.c_str(), "%4d-%2d-%2d", &y, &mo, &d) != 3) {
      g_time_zone_unref(tz);
      return out;
    }
  } else {
    // No default zone is given, so a timed start must carry its own offset. It is then moved into
    // the event's zone to get the wall-clock time to repeat.
    GDateTime* parsed = g_date_time_new_from_iso8601(start.c_str(), nullptr);
    if (!parsed) {
      g_time_zone_unref(tz);
      return out;
    }
    GDateTime* local = g_date_time_to_timezone(parsed, tz);
    g_date_time_get_ymd(local, &y, &mo, &d);
    h = g_date_time_get_hour(local), mi = g_date_time_get_minute(local), s = g_date_time_get_second(local);
    g_date_time_unref(local);
    g_date_time_unref(parsed);
  }
  GDate* first = g_date_new_dmy(GDateDay(d), GDateMonth(mo), GDateYear(y));
  GDate* day = g_date_new_dmy(GDateDay(d), GDateMonth(mo), GDateYear(y));
  // Aligns week counting to Mondays. For a Wednesday start the offset is 2: Sunday (i = 4) gives 6
  // / 7 = 0 and the next Monday gives 7 / 7 = 1.
  int first_monday_offset = int(g_date_get_weekday(first)) - 1;
  long produced = 0;
  // The bound of 40000 days, about 109 years, ends the walk for a rule that stops matching.
  // Stepping the day in the loop header means that continue still advances it.
  for (int i = 0; i < 40000 && out.size() < cap; i++, g_date_add_days(day, 1)) {
    int dy = g_date_get_year(day), dm = g_date_get_month(day);
    bool match = false;
    if (rule.freq == "DAILY") {
      match = i % rule.interval == 0;
    } else if (rule.freq == "WEEKLY") {
      int week = (i + first_monday_offset) / 7;
      if (week % rule.interval == 0) {
        if (rule.byday.empty()) match = g_date_get_weekday(day) == g_date_get_weekday(first);
        else
          for (auto [ord, wd] : rule.byday) match = match || int(g_date_get_weekday(day)) == wd;
      }
    } else if (rule.freq == "MONTHLY") {
      // Counts months across year ends: November to January is 12 + 1 - 11 = 2.
      int months = (dy - y) * 12 + dm - mo;
      if (months % rule.interval == 0) {
        // An empty list sets no condition, and when both are given a day must satisfy both: FR
        // with 13 means Friday the 13th. With neither, the start's day of the month is used, so a
        // start on the 31st skips shorter months.
        bool by_day = rule.byday.empty(), by_md = rule.bymonthday.empty();
        for (auto [ord, wd] : rule.byday) by_day = by_day || weekday_matches(day, ord, wd);
        for (int md : rule.bymonthday) by_md = by_md || month_day_matches(day, md);
        if (rule.byday.empty() && rule.bymonthday.empty()) by_md = g_date_get_day(day) == g_date_get_day(first);
        match = by_day && by_md;
      }
    } else if (rule.freq == "YEARLY") {
      // A start on 29 February matches in leap years only.
      match = (dy - y) % rule.interval == 0 && dm == mo && g_date_get_day(day) == g_date_get_day(first);
    }
    if (!match) continue;
    int64_t at;
    if (all_day) {
      at = date_ms(std::to_string(dy) + "-" + (dm < 10 ? "0" : "") + std::to_string(dm) + "-" +
                   (g_date_get_day(day) < 10 ? "0" : "") + std::to_string(g_date_get_day(day)));
    } else {
      GDateTime* dt = g_date_time_new(tz, dy, dm, g_date_get_day(day), h, mi, s);
      if (!dt) continue;
      at = g_date_time_to_unix(dt) * 1000;
      g_date_time_unref(dt);
    }
    // Days come in ascending order, so passing a limit can end the walk.
    if (at > rule.until_ms) break;
    if (rule.count >= 0 && produced >= rule.count) break;
    // Counted before the window and exclusion checks, because skipped occurrences still use up
    // COUNT: COUNT=3 with one excluded date yields two results.
    produced++;
    if (at > to_ms) break;
    if (exdates.count(at) || at < from_ms) continue;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", dy, dm, int(g_date_get_day(day)));
    out.push_back({at, all_day ? std::string(buf) : format_time(at, tzname)});
  }
  g_date_free(first);
  g_date_free(day);
  g_time_zone_unref(tz);
  return out;
}

}  // namespace calendar
