#include "app/dispatcher.hpp"

#include "app/bar_height.hpp"
#include "db/commands.hpp"
#include "db/db_state.hpp"
#include "common/args.hpp"

namespace tallowind::app {

namespace {

using nlohmann::json;
using shell::Answer;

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
  return to_null(db::db_init(dir.value(), state, custom.value()));
}

Result<Answer> db_relocate(shell::InvokeRequest& req, const Args& a) {
  auto dir = req.paths->app_data_dir();
  if (!dir) return fail(dir.error());
  auto& state = req.states->get<db::DbState>();
  auto target = a.opt_string("newDir", "a string or null");
  if (!target) return fail(target.error());
  return to_null(db::db_relocate(dir.value(), state, target.value()));
}

Result<Answer> db_query(shell::InvokeRequest& req, const Args& a) {
  auto& state = req.states->get<db::DbState>();
  auto sql = a.string("sql");
  if (!sql) return fail(sql.error());
  auto params = a.array("params");
  if (!params) return fail(params.error());
  // The rows go to the page as JSON text: written once here, never built as values.
  auto rows = db::db_query_text(state, sql.value(), *params.value());
  if (!rows) return fail(rows.error());
  return Answer(shell::JsonText{std::move(rows.value())});
}

Result<Answer> db_execute(shell::InvokeRequest& req, const Args& a) {
  auto& state = req.states->get<db::DbState>();
  auto sql = a.string("sql");
  if (!sql) return fail(sql.error());
  auto params = a.array("params");
  if (!params) return fail(params.error());
  return to_null(db::db_execute(state, sql.value(), *params.value()));
}

// Answers each statement's error text, or null for one that was done.
Result<Answer> db_execute_batch(shell::InvokeRequest& req, const Args& a) {
  auto& state = req.states->get<db::DbState>();
  auto statements = a.array("statements");
  if (!statements) return fail(statements.error());
  auto r = db::db_execute_batch(state, *statements.value());
  if (!r) return fail(r.error());
  json out = json::array();
  for (auto& e : r.value()) out.push_back(e ? json(std::move(*e)) : json(nullptr));
  return Answer(std::move(out));
}

Result<Answer> seat_traffic_lights(shell::InvokeRequest& req, const Args& a) {
  auto height = a.number("barHeight");
  if (!height) return fail(height.error());
  req.states->get<BarHeight>().store(height.value());
  return Answer(json(nullptr));
}

using Command = Result<Answer> (*)(shell::InvokeRequest&, const Args&);

struct Entry {
  std::string_view name;
  Command run;
};

constexpr Entry kCommands[] = {
    {"db_init", db_init},         {"db_query", db_query},
    {"db_execute", db_execute},   {"db_execute_batch", db_execute_batch},
    {"db_relocate", db_relocate},
    {"seat_traffic_lights", seat_traffic_lights},
};

}  // namespace

bool dispatch(shell::InvokeRequest& req) {
  for (const auto& e : kCommands) {
    if (e.name != req.command) continue;
    Args args(req.command, req.args);
    req.reply(e.run(req, args));
    return true;
  }
  return false;
}

}  // namespace tallowind::app
