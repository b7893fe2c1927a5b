/*
 * Brings a database up to date by running the SQL files listed in a JSON manifest and recording
 * the name of each finished step in a bookkeeping table. The manifest is read first, then a
 * session-level advisory lock is taken, then the recorded names are loaded, and the remaining
 * steps run in manifest order, one transaction per step. Failures leave as exceptions, and steps
 * committed before a failure stay recorded, so a later run resumes at the one that failed.
 */
#include "migrate.hpp"

#include "pg.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace backend {

namespace {
std::string read_file(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

void apply_migrations(Pg& db, const std::string& sql_dir) {
  auto manifest = nlohmann::json::parse(read_file(sql_dir + "/migrations.json"));
  auto locked = db.exec_script("SELECT pg_advisory_lock(7151, 0);"
                               "CREATE TABLE IF NOT EXISTS public.__backend_migrations ("
                               " name text PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now());"
                               "ALTER TABLE public.__backend_migrations ENABLE ROW LEVEL SECURITY;"
                               "REVOKE ALL ON public.__backend_migrations FROM PUBLIC");
  if (!locked) throw std::runtime_error("migration bookkeeping failed: " + locked.error().message);
  // Read after the lock is held, so names committed by a runner that held it before are seen here.
  auto done = db.exec("SELECT name FROM public.__backend_migrations");
  if (!done) throw std::runtime_error("migration bookkeeping failed: " + done.error().message);
  std::set<std::string> applied;
  for (int i = 0; i < done->rows(); ++i) applied.insert(done->get(i, 0));
  for (const auto& step : manifest) {
    std::string name = step.at("name");
    if (applied.count(name)) continue;
    std::string sql = read_file(sql_dir + "/" + step.at("file").get<std::string>());
    // Each step stops at the first failure; its error is the one reported.
    PgOutcome<PgResult> step_done = db.exec_script("BEGIN");
    if (step_done) step_done = db.exec_script(sql);
    // The name is inserted in the same transaction as the step's SQL, so both commit or neither
    // does.
    if (step_done) step_done = db.exec("INSERT INTO public.__backend_migrations (name) VALUES ($1)", {name});
    if (step_done) step_done = db.exec_script("COMMIT");
    if (!step_done) {
      (void)db.exec_script("ROLLBACK");
      throw std::runtime_error("migration " + name + " failed: " + step_done.error().message);
    }
  }
  (void)db.exec_script("SELECT pg_advisory_unlock(7151, 0)");
}

}  // namespace backend
