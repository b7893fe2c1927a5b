/*
 * Drives the calendar service in process: requests go straight into Service::handle, so no socket
 * or HTTP server takes part. The fixture owns one service and layers its helpers: call builds a
 * request, consent and exchange walk the OAuth steps, access joins them into a token, and api
 * sends that token with a calendar path. The service keeps its state between calls, so the order
 * of calls inside a test matters: codes get spent, sync tokens mark a point in time and queued
 * failures are used up. The event tests begin with access, while the OAuth tests work on the
 * consent and token steps themselves.
 */
#include "recurrence.hpp"
#include "service.hpp"

#include <gtest/gtest.h>

using namespace calendar;

namespace {

// No server needs to listen here, because the tests read the redirect's address and do not follow
// it. The same value has to go into the consent and the code exchange.
const std::string kRedirect = "http://127.0.0.1:40123";

// A test creates its own fixture, so events, grants and switches set in one test cannot reach
// another.
struct Fixture {
  // The lambda runs at once to fill Options step by step, since the service takes them in its
  // constructor.
  Service s{[] {
    Options o;
    o.email = "me@example.com";
    o.clients["desktop-id"] = "desktop-secret";
    return o;
  }()};

  // The query is handed over already decoded, as Request expects, so values such as kRedirect go
  // in without URL encoding.
  Response call(const std::string& method, const std::string& path, const json& body = nullptr,
                std::map<std::string, std::string> query = {}, std::map<std::string, std::string> headers = {}) {
    Request r;
    r.method = method;
    r.path = path;
    r.query = std::move(query);
    r.headers = std::move(headers);
    // A string body is sent as it is, which form posts need; dump() would put it in JSON quotes.
    // Null leaves the body empty.
    if (!body.is_null()) r.body = body.is_string() ? body.get<std::string>() : body.dump();
    return s.handle(r);
  }
  // Reads one parameter from a redirect address. A missing key gives an empty string, and without
  // a '?' npos + 1 wraps to 0, so the whole text is parsed.
  static std::string param(const std::string& location, const std::string& key) {
    auto q = location.substr(location.find('?') + 1);
    return parse_form(q)[key];
  }
  // Returns the redirect address rather than the code, so the same helper serves a refused
  // consent, which also answers 302 but carries an error parameter.
  std::string consent(const std::string& verifier, const std::string& state = "st8") {
    Response r = call("GET", "/o/oauth2/v2/auth", nullptr,
                      {{"client_id", "desktop-id"}, {"redirect_uri", kRedirect}, {"response_type", "code"}, {"state", state},
                       {"scope", "openid email https://www.googleapis.com/auth/calendar.events"},
                       {"code_challenge", sha256_base64url(verifier)}, {"code_challenge_method", "S256"}});
    EXPECT_EQ(r.status, 302);
    // Relies on the redirect address being the first header; at() throws if the response has none.
    return r.headers.at(0).second;
  }
  // The verifier goes into the form without encoding, so pass plain letters, digits and hyphens.
  Response exchange(const std::string& code, const std::string& verifier) {
    return call("POST", "/token",
                "grant_type=authorization_code&client_id=desktop-id&client_secret=desktop-secret&redirect_uri=" +
                    url_encode(kRedirect) + "&code=" + url_encode(code) + "&code_verifier=" + verifier);
  }
  // If the exchange fails there is no access_token, and converting the null to a string throws,
  // which ends the test here.
  std::string access() {
    auto loc = consent("v-123");
    return json::parse(exchange(param(loc, "code"), "v-123").body)["access_token"];
  }
  Response api(const std::string& token, const std::string& method, const std::string& path, const json& body = nullptr,
               std::map<std::string, std::string> query = {}, std::map<std::string, std::string> headers = {}) {
    // The name is lower-case because Request keys its headers that way. A caller's own
    // authorization entry is overwritten.
    headers["authorization"] = "Bearer " + token;
    return call(method, "/calendar/v3" + path, body, std::move(query), std::move(headers));
  }
};

// The offset inside start and end must fit the zone on that date, for example +01:00 for Berlin in
// winter.
json timed(const std::string& start, const std::string& end, const std::string& zone = "Europe/Berlin") {
  return {{"summary", "Focus"}, {"start", {{"dateTime", start}, {"timeZone", zone}}}, {"end", {{"dateTime", end}, {"timeZone", zone}}}};
}

}  // namespace

TEST(CalendarOAuth, CodeWithPkceRefreshAndRevoke) {
  Fixture f;
  auto loc = f.consent("right-verifier");
  // rfind with position 0 tests for a prefix: the redirect must begin with the registered address.
  ASSERT_EQ(loc.rfind(kRedirect + "?", 0), 0u);
  EXPECT_EQ(Fixture::param(loc, "state"), "st8");
  std::string code = Fixture::param(loc, "code");

  EXPECT_EQ(json::parse(f.exchange(code, "wrong-verifier").body)["error"], "invalid_grant");
  // the failed attempt spent the code
  EXPECT_EQ(f.exchange(code, "right-verifier").status, 400);

  // A second consent is needed because the first code is already spent.
  code = Fixture::param(f.consent("right-verifier"), "code");
  Response ok = f.exchange(code, "right-verifier");
  ASSERT_EQ(ok.status, 200);
  json t = json::parse(ok.body);
  std::string refresh = t["refresh_token"];
  EXPECT_GT(t["expires_in"].get<int>(), 0);
  std::string id = t["id_token"];
  EXPECT_NE(id.find('.'), std::string::npos);

  // Kept in a variable so that the identical request can be sent before and after the revoke; the
  // revoke is then the cause of the different answer.
  std::string form = "grant_type=refresh_token&client_id=desktop-id&client_secret=desktop-secret&refresh_token=" + url_encode(refresh);
  Response r = f.call("POST", "/token", form);
  ASSERT_EQ(r.status, 200);
  std::string access = json::parse(r.body)["access_token"];
  EXPECT_EQ(f.api(access, "GET", "/users/me/calendarList").status, 200);

  EXPECT_EQ(f.call("POST", "/token", "grant_type=refresh_token&client_id=desktop-id&client_secret=bad&refresh_token=x").status, 401);
  EXPECT_EQ(f.call("POST", "/revoke", "token=" + url_encode(refresh)).status, 200);
  EXPECT_EQ(json::parse(f.call("POST", "/token", form).body)["error"], "invalid_grant");
  // Revoking the refresh token must also end the access token that was issued from it and worked a
  // moment ago.
  EXPECT_EQ(f.api(access, "GET", "/users/me/calendarList").status, 401);
}

TEST(CalendarOAuth, RefusalsAndCancelledConsent) {
  Fixture f;
  std::map<std::string, std::string> q = {{"client_id", "desktop-id"}, {"redirect_uri", "https://evil.example/cb"}, {"response_type", "code"},
                                          {"scope", "calendar"}, {"code_challenge", "x"}, {"code_challenge_method", "S256"}};
  EXPECT_EQ(f.call("GET", "/o/oauth2/v2/auth", nullptr, q).status, 400);  // never redirected to a foreign address
  q["redirect_uri"] = kRedirect;
  q["code_challenge_method"] = "plain";
  // With an acceptable redirect address the error travels back in the redirect, unlike the plain
  // 400 above.
  EXPECT_EQ(Fixture::param(f.call("GET", "/o/oauth2/v2/auth", nullptr, q).headers[0].second, "error"), "invalid_request");
  f.call("POST", "/admin/config", json{{"consent", "deny"}});
  EXPECT_EQ(Fixture::param(f.consent("v"), "error"), "access_denied");
}

TEST(CalendarEvents, SyncTokensPagingAndExpiredToken) {
  Fixture f;
  std::string tok = f.access();
  // The day is one digit after "01-0", so the loop can make at most nine valid dates.
  for (int i = 0; i < 7; i++) ASSERT_EQ(f.api(tok, "POST", "/calendars/primary/events", timed("2030-01-0" + std::to_string(i + 1) + "T09:00:00+01:00", "2030-01-0" + std::to_string(i + 1) + "T10:00:00+01:00")).status, 200);
  // a full listing in pages of 3; the sync token comes with the last page only
  std::vector<std::string> ids;
  std::string page, sync;
  // Seven events in pages of 3 take three rounds (3, 3, 1). The limit of 5 keeps a page token that
  // never ends from hanging the test; the count below would then fail.
  for (int n = 0; n < 5; n++) {
    std::map<std::string, std::string> q = {{"maxResults", "3"}};
    if (!page.empty()) q["pageToken"] = page;
    json j = json::parse(f.api(tok, "GET", "/calendars/primary/events", nullptr, q).body);
    for (auto& e : j["items"]) ids.push_back(e["id"]);
    page = j.value("nextPageToken", "");
    if (page.empty()) {
      sync = j["nextSyncToken"];
      break;
    }
    EXPECT_FALSE(j.contains("nextSyncToken"));
  }
  ASSERT_EQ(ids.size(), 7u);

  json changed = json::parse(f.api(tok, "PATCH", "/calendars/primary/events/" + ids[2], json{{"summary", "Moved"}}).body);
  ASSERT_EQ(f.api(tok, "DELETE", "/calendars/primary/events/" + ids[4]).status, 204);
  EXPECT_EQ(f.api(tok, "DELETE", "/calendars/primary/events/" + ids[4]).status, 410);
  json inc = json::parse(f.api(tok, "GET", "/calendars/primary/events", nullptr, {{"syncToken", sync}}).body);
  // Of seven events just the patched and the deleted one come back, in the order they were
  // changed, and the deletion shows as a cancelled item.
  ASSERT_EQ(inc["items"].size(), 2u);
  EXPECT_EQ(inc["items"][0]["summary"], "Moved");
  EXPECT_EQ(inc["items"][1]["status"], "cancelled");
  std::string next = inc["nextSyncToken"];
  EXPECT_EQ(json::parse(f.api(tok, "GET", "/calendars/primary/events", nullptr, {{"syncToken", next}}).body)["items"].size(), 0u);

  // a stale ETag is refused; the current one passes
  EXPECT_EQ(f.api(tok, "PATCH", "/calendars/primary/events/" + ids[2], json{{"summary", "x"}}, {}, {{"if-match", "\"1\""}}).status, 412);
  // The refused patch left the event unchanged, so the ETag from the first patch still matches.
  EXPECT_EQ(f.api(tok, "PATCH", "/calendars/primary/events/" + ids[2], json{{"summary", "y"}}, {}, {{"if-match", changed["etag"]}}).status, 200);

  f.call("POST", "/admin/config", json{{"expire_sync_tokens", true}});
  Response gone = f.api(tok, "GET", "/calendars/primary/events", nullptr, {{"syncToken", next}});
  EXPECT_EQ(gone.status, 410);
  EXPECT_EQ(json::parse(gone.body)["error"]["errors"][0]["reason"], "fullSyncRequired");
  EXPECT_EQ(f.api(tok, "GET", "/calendars/primary/events", nullptr, {{"syncToken", "garbage"}}).status, 410);
  // the token of the full listing that follows works
  std::string fresh = json::parse(f.api(tok, "GET", "/calendars/primary/events").body)["nextSyncToken"];
  EXPECT_EQ(f.api(tok, "GET", "/calendars/primary/events", nullptr, {{"syncToken", fresh}}).status, 200);
}

TEST(CalendarEvents, InstancesAcrossDstAndOneChangedOccurrence) {
  Fixture f;
  std::string tok = f.access();
  json series = timed("2026-03-27T09:00:00+01:00", "2026-03-27T10:00:00+01:00");
  // COUNT=4 covers 27 to 30 March, and the excluded 28th still counts towards it, so three
  // occurrences remain.
  series["recurrence"] = {"RRULE:FREQ=DAILY;COUNT=4", "EXDATE;TZID=Europe/Berlin:20260328T090000"};
  json made = json::parse(f.api(tok, "POST", "/calendars/primary/events", series).body);
  std::string id = made["id"];
  json inst = json::parse(f.api(tok, "GET", "/calendars/primary/events/" + id + "/instances").body);
  ASSERT_EQ(inst["items"].size(), 3u);
  // 09:00 in Berlin stays 09:00 over the change to summer time
  EXPECT_EQ(inst["items"][0]["start"]["dateTime"], "2026-03-27T09:00:00+01:00");
  EXPECT_EQ(inst["items"][1]["start"]["dateTime"], "2026-03-29T09:00:00+02:00");
  // An instance id is the series id plus the start in UTC: 09:00 at +02:00 becomes 070000Z.
  EXPECT_EQ(inst["items"][1]["id"], id + "_20260329T070000Z");

  json one = json::parse(f.api(tok, "GET", "/calendars/primary/events/" + id + "/instances", nullptr, {{"originalStart", "2026-03-30T07:00:00.000Z"}}).body);
  ASSERT_EQ(one["items"].size(), 1u);
  std::string inst_id = one["items"][0]["id"];
  Response p = f.api(tok, "PATCH", "/calendars/primary/events/" + inst_id, json{{"summary", "Late"}});
  ASSERT_EQ(p.status, 200);
  EXPECT_EQ(json::parse(p.body)["recurringEventId"], id);
  // The 27th lies before the clock change, so 09:00 in Berlin is 080000Z here.
  EXPECT_EQ(f.api(tok, "DELETE", "/calendars/primary/events/" + id + "_20260327T080000Z").status, 204);
  json list = json::parse(f.api(tok, "GET", "/calendars/primary/events").body);
  int exceptions = 0, cancelled = 0;
  for (auto& e : list["items"]) {
    if (e.contains("recurringEventId")) exceptions++;
    if (e["status"] == "cancelled") cancelled++;
  }
  // The changed and the deleted occurrence are both listed as exceptions beside the series; the
  // deleted one stays visible as cancelled.
  EXPECT_EQ(exceptions, 2);
  EXPECT_EQ(cancelled, 1);
  // The id is well formed, but EXDATE removed that day, so it names no occurrence.
  EXPECT_EQ(f.api(tok, "PATCH", "/calendars/primary/events/" + id + "_20260328T080000Z", json{{"summary", "x"}}).status, 404);
}

TEST(CalendarEvents, InjectedFailuresAndCalendars) {
  Fixture f;
  std::string tok = f.access();
  // The first failure has no path and hits the next calendar request. The second waits for a path
  // with "/events", so the calendarList call in between succeeds without using it up.
  f.call("POST", "/admin/config", json{{"fail", {{{"status", 429}, {"retry_after", 3}}, {{"status", 503}, {"path", "/events"}}}}});
  Response r = f.api(tok, "GET", "/users/me/calendarList");
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Retry-After", "3"}));
  EXPECT_EQ(json::parse(r.body)["error"]["errors"][0]["reason"], "rateLimitExceeded");
  EXPECT_EQ(f.api(tok, "GET", "/users/me/calendarList").status, 200);
  EXPECT_EQ(f.api(tok, "GET", "/calendars/primary/events").status, 503);
  EXPECT_EQ(f.api(tok, "GET", "/calendars/primary/events").status, 200);

  json made = json::parse(f.api(tok, "POST", "/calendars", json{{"summary", "Work"}}).body);
  json list = json::parse(f.api(tok, "GET", "/users/me/calendarList").body);
  ASSERT_EQ(list["items"].size(), 2u);
  EXPECT_EQ(list["items"][0]["primary"], true);
  EXPECT_EQ(list["items"][1]["summary"], "Work");
  EXPECT_EQ(f.api(tok, "DELETE", "/calendars/" + made["id"].get<std::string>()).status, 204);
  EXPECT_EQ(f.api(tok, "GET", "/calendars/" + made["id"].get<std::string>() + "/events").status, 404);
  EXPECT_EQ(f.api(tok, "DELETE", "/calendars/primary").status, 400);
  EXPECT_EQ(f.api("nope", "GET", "/users/me/calendarList").status, 401);
}
