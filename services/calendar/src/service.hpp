// The calendar service stand-in as a plain request handler: OAuth consent, token and revoke
// endpoints, and the calendar REST subset, all in memory. The HTTP server (main.cpp) only feeds it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace calendar {

using nlohmann::json;

struct Request {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;    // decoded, last value wins
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  int delay_ms = 0;  // the server holds the answer back this long
  static Response json_body(int status, const json& j);
};

struct Options {
  std::string email = "calendar.user@example.com";
  std::map<std::string, std::string> clients;  // client id -> secret ("" for a public client)
  std::vector<std::string> extra_calendars;
};

// A switch that makes matching requests fail: `count` answers of `status` (then it is spent).
struct Failure {
  int status = 500;
  int count = 1;
  std::string path;    // substring of the path; empty matches every calendar API request
  std::string method;  // empty matches every method
  int retry_after = 0;
  std::string reason;
};

class Service {
 public:
  explicit Service(Options options);
  Response handle(const Request& req);
  // The current time in milliseconds; tests move it.
  int64_t now_ms() const;
  void advance_ms(int64_t ms) { clock_offset_ms_ += ms; }

 private:
  struct Event {
    json body;
    int64_t seq = 0;
  };
  struct Calendar {
    std::string id;
    std::string summary;
    std::string time_zone = "UTC";
    bool primary = false;
    bool deleted = false;
    std::map<std::string, Event> events;
  };
  struct Grant {
    std::string client_id;
    std::string refresh_token;
    bool revoked = false;
  };
  struct Code {
    std::string client_id, redirect_uri, challenge;
    int64_t expires_ms = 0;
  };
  struct Access {
    std::string refresh_token;
    int64_t expires_ms = 0;
  };
  struct Page {
    std::vector<json> items;
    size_t offset = 0;
    std::string calendar_id;
    std::string next_sync;
    int max = 250;
  };

  Response authorize(const Request& req);
  Response decide(const Request& req);
  Response token(const Request& req);
  Response revoke(const Request& req);
  Response admin(const Request& req);
  Response api(const Request& req);

  Response calendar_list(const std::vector<std::string>& parts, const Request& req);
  Response calendars(const std::vector<std::string>& parts, const Request& req);
  Response events(Calendar& cal, const std::vector<std::string>& parts, const Request& req);
  Response list_events(Calendar& cal, const Request& req);
  Response list_instances(Calendar& cal, const Event& master, const Request& req);
  Response insert_event(Calendar& cal, const Request& req);
  Response patch_event(Calendar& cal, const std::string& id, const Request& req);
  Response delete_event(Calendar& cal, const std::string& id, const Request& req);
  Response page_answer(const std::string& kind, Page page, const std::string& page_token_key);

  json calendar_entry(const Calendar& c) const;
  Calendar* find_calendar(const std::string& id);
  void touch(Event& e);
  std::string new_id(size_t length);
  bool instance_of(Calendar& cal, const std::string& id, std::string& master_id, json& original_start);
  // The occurrence of a series that an instance id names, as the instances listing shows it.
  bool occurrence(Calendar& cal, const std::string& id, json& out);
  std::vector<json> instances(const Calendar& cal, const Event& master, int64_t from_ms, int64_t to_ms, bool show_deleted);

  Options options_;
  std::map<std::string, Calendar> calendars_;
  std::vector<std::string> calendar_order_;
  std::map<std::string, Code> codes_;
  std::map<std::string, Grant> grants_;  // by refresh token
  std::map<std::string, Access> access_;
  std::map<std::string, Page> pages_;
  std::deque<Failure> failures_;
  std::vector<json> log_;
  std::string consent_ = "allow";
  int64_t access_ttl_s_ = 3600;
  int delay_ms_ = 0;
  int64_t seq_ = 0;
  int64_t sync_epoch_ = 1;
  int64_t clock_offset_ms_ = 0;
  uint64_t counter_ = 0;
};

// Helpers shared with the tests.
std::string sha256_base64url(const std::string& text);
std::map<std::string, std::string> parse_form(const std::string& body);
std::string url_encode(const std::string& s);

}  // namespace calendar
