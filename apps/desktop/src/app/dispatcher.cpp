#include "app/dispatcher.hpp"

#include "app/args.hpp"
#include "app/bar_height.hpp"
#include "db/commands.hpp"
#include "db/db_state.hpp"
#include "db/values.hpp"

namespace tallowind::app {

namespace {

using nlohmann::json;

Result<json> to_null(Result<void> r) {
  if (!r) return fail(r.error());
  return json(nullptr);
}

Result<json> db_init(shell::InvokeRequest& req, const Args& a) {
  auto dir = req.paths->app_data_dir();
  if (!dir) return fail(dir.error());
  auto& state = req.states->get<db::DbState>();
  auto custom = a.optional_string("customDir");
  if (!custom) return fail(custom.error());
  return to_null(db::db_init(dir.value(), state, custom.value()));
}

Result<json> db_relocate(shell::InvokeRequest& req, const Args& a) {
  auto dir = req.paths->app_data_dir();
  if (!dir) return fail(dir.error());
  auto& state = req.states->get<db::DbState>();
  auto target = a.optional_string("newDir");
  if (!target) return fail(target.error());
  return to_null(db::db_relocate(dir.value(), state, target.value()));
}

Result<json> db_query(shell::InvokeRequest& req, const Args& a) {
  auto& state = req.states->get<db::DbState>();
  auto sql = a.required_string("sql");
  if (!sql) return fail(sql.error());
  auto params = a.required_array("params");
  if (!params) return fail(params.error());
  // The rows go to the page as JSON text: written once here, never built as values.
  auto rows = db::db_query_text(state, sql.value(), *params.value());
  if (!rows) return fail(rows.error());
  return db::json_text(rows.value());
}

Result<json> db_execute(shell::InvokeRequest& req, const Args& a) {
  auto& state = req.states->get<db::DbState>();
  auto sql = a.required_string("sql");
  if (!sql) return fail(sql.error());
  auto params = a.required_array("params");
  if (!params) return fail(params.error());
  return to_null(db::db_execute(state, sql.value(), *params.value()));
}

Result<json> seat_traffic_lights(shell::InvokeRequest& req, const Args& a) {
  auto height = a.required_number("barHeight");
  if (!height) return fail(height.error());
  req.states->get<BarHeight>().store(height.value());
  return json(nullptr);
}

using Command = Result<json> (*)(shell::InvokeRequest&, const Args&);

struct Entry {
  std::string_view name;
  Command run;
};

constexpr Entry kCommands[] = {
    {"db_init", db_init},         {"db_query", db_query},
    {"db_execute", db_execute},   {"db_relocate", db_relocate},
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
