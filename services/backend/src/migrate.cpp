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
  PgError err;
  if (!db.exec_script("SELECT pg_advisory_lock(7151, 0);"
                      "CREATE TABLE IF NOT EXISTS public.__backend_migrations ("
                      " name text PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now());"
                      "ALTER TABLE public.__backend_migrations ENABLE ROW LEVEL SECURITY;"
                      "REVOKE ALL ON public.__backend_migrations FROM PUBLIC",
                      err))
    throw std::runtime_error("migration bookkeeping failed: " + err.message);
  PgResult done;
  if (!db.exec("SELECT name FROM public.__backend_migrations", {}, done, err))
    throw std::runtime_error("migration bookkeeping failed: " + err.message);
  std::set<std::string> applied;
  for (int i = 0; i < done.rows(); ++i) applied.insert(done.get(i, 0));
  for (const auto& step : manifest) {
    std::string name = step.at("name");
    if (applied.count(name)) continue;
    std::string sql = read_file(sql_dir + "/" + step.at("file").get<std::string>());
    PgResult r;
    if (!db.exec_script("BEGIN", err) || !db.exec_script(sql, err) ||
        !db.exec("INSERT INTO public.__backend_migrations (name) VALUES ($1)", {name}, r, err) ||
        !db.exec_script("COMMIT", err)) {
      PgError ignored;
      db.exec_script("ROLLBACK", ignored);
      throw std::runtime_error("migration " + name + " failed: " + err.message);
    }
  }
  db.exec_script("SELECT pg_advisory_unlock(7151, 0)", err);
}

}  // namespace backend
