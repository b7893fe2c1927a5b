// The chat-completion service stand-in as a plain request handler: chat completions (streamed as
// server-sent events or not), the model list and the key check, answered from a script of turns so
// that a whole tool loop runs without a model. The HTTP server (main.cpp) only feeds it.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace chat {

using nlohmann::json;

struct Request {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;  // a streamed answer: the whole event text, in `chunks` order
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> chunks;  // non-empty for a streamed answer: each is written on its own
  bool cut = false;                 // the connection is closed after the chunks, without the end
  int delay_ms = 0;                 // the server holds the answer back this long
  static Response json_body(int status, const json& j);
};

// One scripted answer. See main.cpp's usage text for the JSON form.
struct Turn {
  json expect;                // checks on the request, all must hold (empty: none)
  std::string text;           // answer text
  json tool_calls = json::array();  // [{name, arguments (object or text), id?, no_id?}]
  int status = 0;             // an HTTP error instead of an answer
  std::string message;        // its message
  int retry_after = -1;       // Retry-After seconds for the error
  json stream_error;          // {code, message}: an error carried inside the stream after the text
  bool cut = false;           // the stream stops mid-way
  bool bad_fragment = false;  // one fragment carries text that is not JSON
  bool interleave = false;    // the fragments of several calls arrive interleaved
  int pieces = 3;             // how many fragments text and each call's arguments are split into
  int delay_ms = 0;
  std::string finish_reason;  // overrides "stop" / "tool_calls"
};

Turn turn_from_json(const json& j);

// A description of the first check of `expect` that `request` fails, or "" when all hold.
std::string check_expectation(const json& expect, const json& request);

class Service {
 public:
  Service();
  Response handle(const Request& req);

  std::set<std::string> keys{"sk-or-test"};

 private:
  Response completions(const Request& req);
  Response models(const Request& req);
  Response key(const Request& req);
  Response admin(const Request& req);
  bool authorised(const Request& req) const;
  std::string next_id(const std::string& prefix);

  std::deque<Turn> turns_;
  int served_ = 0;
  std::vector<json> requests_;
  std::vector<json> mismatches_;
  json models_;
  int key_status_ = 0;   // answer the key check with this status instead (0: by the key)
  int completions_status_ = 0;
  uint64_t counter_ = 0;
};

}  // namespace chat
