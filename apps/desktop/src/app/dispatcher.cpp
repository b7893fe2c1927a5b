/*
 * Answers the program's own bridge commands. dispatch finds the name in kCommands and takes one of
 * two routes: handlers with few arguments get a parsed tree wrapped in Args, while the SQL
 * handlers read the request's JSON text directly through fields, sql_call and array_text. Handlers
 * return a result and leave replying to dispatch. They take DbState and BarHeight from the
 * request's managed states, which run registers before the event loop starts.
 */
#include "app/dispatcher.hpp"

#include "app/bar_height.hpp"
#include "db/commands.hpp"
#include "db/db_state.hpp"
#include "common/args.hpp"
#include "common/json_text.hpp"
#include "db/values.hpp"

namespace tallowind::app {

namespace {

using nlohmann::json;
using shell::Answer;

// For commands with nothing to report: success becomes JSON null and an error passes through with
// its text unchanged.
Result<Answer> to_null(Result<void> r) {
  if (!r) return fail(r.error());
  return Answer(json(nullptr));
}

Result<Answer> db_init(shell::InvokeRequest& req, const Args& a) {
  auto dir = req.paths->app_data_dir();
  if (!dir) return fail(dir.error());
  auto& state = req.states->get<db::DbState>();
  auto custom = a.opt_string("customDir", "a string or null");
  if (!custom) return fail(custom.error());
  // The custom folder opened, which the page keeps as its own again if it had lost it; null for the default.
  auto opened = db::db_init(dir.value(), state, custom.value());
  if (!opened) return fail(opened.error());
  return Answer(opened.value() ? json(opened.value()->string()) : json(nullptr));
}

Result<Answer> db_relocate(shell::InvokeRequest& req, const Args& a) {
  auto dir = req.paths->app_data_dir();
  if (!dir) return fail(dir.error());
  auto& state = req.states->get<db::DbState>();
  auto target = a.opt_string("newDir", "a string or null");
  if (!target) return fail(target.error());
  return to_null(db::db_relocate(dir.value(), state, target.value()));
}

// The database commands read their arguments from the page's text, without a value tree: the
// parameters are bound straight from it.
struct SqlCall {
  // The statement is an owned string because its JSON escapes have to be decoded. The parameters
  // stay a view of raw JSON, so a SqlCall must not outlive the request text.
  std::string sql;
  std::string_view params;
};

// The value text of each of `keys` in the arguments (the last of a repeated key counts), or the
// argument error.
Result<void> fields(const shell::InvokeRequest& req, std::initializer_list<std::pair<std::string_view, std::string_view*>> keys) {
  auto r = jsontext::each_member(req.args, [&](std::string_view key, std::string_view value) -> Result<void> {
    // There is no early exit, so a later duplicate overwrites an earlier one. Unknown keys are
    // ignored, and a key that never appears leaves its view empty, which callers read as missing.
    for (const auto& [name, out] : keys)
      if (key == name) *out = value;
    return {};
  });
  // The key is left empty because the failure concerns the argument text as a whole.
  if (!r) return fail(invalid_arg(req.command, "", r.error()));
  return {};
}

Error mistyped(const shell::InvokeRequest& req, std::string_view key, std::string_view value, std::string_view expected) {
  // The value is parsed just for the error message, so a well-typed call never pays for a tree. If
  // it does not parse, the parse error is reported instead.
  auto v = read_args(req.command, value);
  if (!v) return fail(invalid_arg(req.command, key, v.error()));
  return fail(invalid_arg(req.command, key, "invalid type: " + describe_json(v.value()) + ", expected " + std::string(expected)));
}

Error missing(const shell::InvokeRequest& req, std::string_view key) {
  return fail(invalid_arg(req.command, key, "command " + req.command + " missing required key " + std::string(key)));
}

// An array argument's text, present and an array.
Result<std::string_view> array_text(const shell::InvokeRequest& req, std::string_view key, std::string_view value) {
  // Empty can only mean absent, since even an empty JSON string takes two characters, its quotes.
  if (value.empty()) return missing(req, key);
  // The first character is enough to tell an array from other JSON values. The elements are not
  // checked here.
  if (value[0] != '[') return mistyped(req, key, value, "a sequence");
  return value;
}

Result<SqlCall> sql_call(const shell::InvokeRequest& req) {
  std::string_view sql, params;
  // One pass over the arguments collects both texts, so the order of the keys in the call does not
  // matter.
  if (auto f = fields(req, {{"sql", &sql}, {"params", &params}}); !f) return Error{f.error()};
  if (sql.empty()) return missing(req, "sql");
  if (sql[0] != '"') return mistyped(req, "sql", sql, "a string");
  SqlCall call;
  jsontext::Reader r(sql);
  auto text = r.string(call.sql);
  if (!text) return fail(invalid_arg(req.command, "sql", text.error()));
  // call.sql doubles as the reader's buffer. When the returned view already points into it the
  // text is in place; otherwise the view lies elsewhere and is copied in.
  if (text.value().data() != call.sql.data()) call.sql.assign(text.value());
  auto p = array_text(req, "params", params);
  if (!p) return Error{p.error()};
  call.params = p.value();
  return call;
}

Result<Answer> db_query(shell::InvokeRequest& req) {
  auto& state = req.states->get<db::DbState>();
  auto call = sql_call(req);
  if (!call) return fail(call.error());
  // The rows go to the page as JSON text: written once here, never built as values.
  auto rows = db::db_query_text(state, call.value().sql, db::ParamsText{call.value().params, req.command});
  if (!rows) return fail(rows.error());
  return Answer(shell::JsonText{std::move(rows.value())});
}

Result<Answer> db_execute(shell::InvokeRequest& req) {
  auto& state = req.states->get<db::DbState>();
  auto call = sql_call(req);
  if (!call) return fail(call.error());
  return to_null(db::db_execute_text(state, call.value().sql, db::ParamsText{call.value().params, req.command}));
}

// Answers each statement's error text, or null for one that was done.
Result<Answer> db_execute_batch(shell::InvokeRequest& req) {
  auto& state = req.states->get<db::DbState>();
  std::string_view statements;
  if (auto f = fields(req, {{"statements", &statements}}); !f) return fail(f.error());
  auto text = array_text(req, "statements", statements);
  if (!text) return fail(text.error());
  auto r = db::db_execute_batch_text(state, text.value(), req.command);
  // An error here fails the whole call. Errors of single statements arrive inside the successful
  // result and are written into the array below.
  if (!r) return fail(r.error());
  std::string out = "[";
  for (auto& e : r.value()) {
    // Beyond the opening bracket something has been written, so a comma is due. Three statements
    // whose second fails give [null,"error text",null], and an empty batch gives [].
    if (out.size() > 1) out += ',';
    if (e) db::append_json_string(out, *e);
    else out += "null";
  }
  out += ']';
  return Answer(shell::JsonText{std::move(out)});
}

Result<Answer> seat_traffic_lights(shell::InvokeRequest& req, const Args& a) {
  auto height = a.number("barHeight");
  if (!height) return fail(height.error());
  // The managed BarHeight shares its cell with the one run holds, so the new height is visible
  // through both.
  req.states->get<BarHeight>().store(height.value());
  return Answer(json(nullptr));
}

using Command = Result<Answer> (*)(shell::InvokeRequest&, const Args&);
using TextCommand = Result<Answer> (*)(shell::InvokeRequest&);

// Each row sets exactly one of the two handlers. dispatch tries run_text first and otherwise calls
// run without a null test, so a row with neither would crash.
struct Entry {
  std::string_view name;
  Command run;
  TextCommand run_text;
};

constexpr Entry kCommands[] = {
    {"db_init", db_init, nullptr},
    {"db_query", nullptr, db_query},
    {"db_execute", nullptr, db_execute},
    {"db_execute_batch", nullptr, db_execute_batch},
    {"db_relocate", db_relocate, nullptr},
    {"seat_traffic_lights", seat_traffic_lights, nullptr},
};

}  // namespace

bool dispatch(shell::InvokeRequest& req) {
  for (const auto& e : kCommands) {
    if (e.name != req.command) continue;
    if (e.run_text) {
      req.reply(e.run_text(req));
      return true;
    }
    // Parsing happens after the name has matched and just for handlers that want a tree, so large
    // SQL calls skip it.
    auto tree = read_args(req.command, req.args);
    if (!tree) {
      req.reply(fail(tree.error()));
      // True even though parsing failed: the command was recognised and has been answered. False
      // would have the shell send its command-not-found error as well.
      return true;
    }
    Args args(req.command, tree.value());
    req.reply(e.run(req, args));
    return true;
  }
  return false;
}

}  // namespace tallowind::app
