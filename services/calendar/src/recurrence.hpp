// Occurrences of a recurring event for the instances listing: the RRULE subset the program writes
// (FREQ, INTERVAL, COUNT, UNTIL, BYDAY with ordinals, BYMONTHDAY) and EXDATE, in the event's own
// zone through GLib's time zone data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calendar {

struct Occurrence {
  int64_t start_ms;  // the instant (all-day: midnight UTC of the day)
  std::string key;   // RFC 3339 in the zone (all-day: YYYY-MM-DD)
};

// start: RFC 3339 date-time, or a YYYY-MM-DD date when all_day. Stops at to_ms or after `cap`.
std::vector<Occurrence> expand(const std::vector<std::string>& lines, const std::string& start, bool all_day,
                               const std::string& zone, int64_t from_ms, int64_t to_ms, size_t cap = 5000);

// A date-time without an offset is read in `zone` (an IANA name); without a zone it is refused.
int64_t parse_time_ms(const std::string& rfc3339, bool* ok = nullptr, const std::string& zone = "");
std::string format_time(int64_t ms, const std::string& zone);  // RFC 3339 with the zone's offset
std::string format_utc_compact(int64_t ms);                    // 20260302T080000Z
int64_t date_ms(const std::string& ymd, bool* ok = nullptr);   // midnight UTC

}  // namespace calendar
