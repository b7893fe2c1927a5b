#include "db/commands.hpp"

#include <sqlite3.h>

#include <vector>

#include "common/owners.hpp"
#include "db/key_file.hpp"
#include "db/open.hpp"
#include "db/open_database.hpp"
#include "db/paths.hpp"
#include "db/statement_cache.hpp"
#include "db/values.hpp"

namespace tallowind::db {

DbState::DbState() = default;
DbState::~DbState() = default;

namespace {

using json = nlohmann::json;

constexpr const char* kExecuteReturnsRows = "Execute returned results - did you mean to call query?";

// The databases a newly made key could never open.
std::vector<std::filesystem::path> folders_to_protect(const std::filesystem::path& app_data_dir,
                                                      const std::filesystem::path& folder) {
  return {folder, default_data_dir(app_data_dir)};
}

template <class F>
auto guarded(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("internal error");
  }
}

}  // namespace

Result<void> db_init(const std::filesystem::path& app_data_dir, DbState& state,
                     const std::optional<std::string>& custom_dir) {
  return guarded([&]() -> Result<void> {
    std::filesystem::path folder;
    if (custom_dir) {
      auto v = validate_dir(*custom_dir);
      if (!v) return fail(v.error());
      folder = v.value();
    } else {
      folder = default_data_dir(app_data_dir);
    }
    auto key = get_or_create_key(app_data_dir, folders_to_protect(app_data_dir, folder));
    if (!key) return fail(key.error());
    auto opened = open_and_migrate(folder, key.value().text());
    if (!opened) return fail(opened.error());

    // Only the swap happens under the lock: a failed opening above left the current one alone.
    std::unique_ptr<OpenDatabase> previous;
    {
      StateLock lk(state);
      if (lk.poisoned()) return fail(kPoisoned);
      previous = std::move(state.open);
      state.open = std::make_unique<OpenDatabase>(std::move(opened.value()), folder);
    }
    return {};
  });
}

namespace {

// Runs body(db, statement) under the lock on the one statement of sql.
template <class T, class Body>
Result<T> with_statement(DbState& state, const std::string& sql, Body&& body) {
  return guarded([&]() -> Result<T> {
    StateLock lk(state);
    if (lk.poisoned()) return fail(kPoisoned);
    if (!state.open) return fail(kNotInitialized);
    sqlite3* db = state.open->conn.get();
    auto st = state.open->statements.lend(db, sql);
    if (!st) return fail(st.error());
    return body(db, st.value().get());
  });
}

}  // namespace

Result<json> db_query(DbState& state, const std::string& sql, const json& params) {
  return with_statement<json>(state, sql, [&](sqlite3* db, sqlite3_stmt* st) -> Result<json> {
    std::vector<std::string> texts;
    if (auto b = bind_params(st, params, texts); !b) return fail(b.error());
    json::array_t rows;
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return fail(last_error(db));
      // Read after the step: a statement prepared again for a new schema may have other columns.
      const int cols = sqlite3_column_count(st);
      json::array_t row;
      row.reserve(static_cast<size_t>(cols));
      for (int i = 0; i < cols; ++i) {
        auto v = column_to_json(st, i);
        if (!v) return fail(v.error());
        row.push_back(std::move(v.value()));
      }
      rows.emplace_back(std::move(row));
    }
    return json(std::move(rows));
  });
}

Result<std::string> db_query_text(DbState& state, const std::string& sql, const json& params) {
  return with_statement<std::string>(state, sql, [&](sqlite3* db, sqlite3_stmt* st) -> Result<std::string> {
    std::vector<std::string> texts;
    if (auto b = bind_params(st, params, texts); !b) return fail(b.error());
    std::string out = "[";
    for (bool first = true;; first = false) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return fail(last_error(db));
      const int cols = sqlite3_column_count(st);
      if (!first) out += ',';
      out += '[';
      for (int i = 0; i < cols; ++i) {
        if (i) out += ',';
        if (auto v = append_column_json(out, st, i); !v) return fail(v.error());
      }
      out += ']';
    }
    out += ']';
    return out;
  });
}

namespace {

// A statement with result columns (SELECT, RETURNING, a reporting PRAGMA) is refused before it
// runs, so a refused write is never done behind the page's back.
Result<void> run_write(sqlite3* db, sqlite3_stmt* st, const json& params) {
  if (sqlite3_column_count(st) > 0) return fail(kExecuteReturnsRows);
  std::vector<std::string> texts;
  if (auto b = bind_params(st, params, texts); !b) return fail(b.error());
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) return fail(kExecuteReturnsRows);
  if (rc != SQLITE_DONE) return fail(last_error(db));
  return {};
}

Result<void> exec_plain(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(last_error(db));
  return {};
}

// Only row writes may share the batch's transaction: a statement that opens, ends or names a
// transaction, or changes the connection, would break the statements around it.
// Ends an open transaction and keeps nothing of it; what went wrong before is what is reported.
void roll_back(sqlite3* db) {
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool is_row_write(const std::string& sql) {
  const std::string word = first_keyword(sql);
  return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

}  // namespace

Result<void> db_execute(DbState& state, const std::string& sql, const json& params) {
  return with_statement<void>(state, sql, [&](sqlite3* db, sqlite3_stmt* st) { return run_write(db, st, params); });
}

Result<std::vector<std::optional<std::string>>> db_execute_batch(DbState& state, const json& statements) {
  using Out = std::vector<std::optional<std::string>>;
  return guarded([&]() -> Result<Out> {
    if (!statements.is_array()) return fail(kBatchShape);
    for (const auto& s : statements) {
      if (!s.is_object()) return fail(kBatchShape);
      auto sql = s.find("sql");
      auto params = s.find("params");
      if (sql == s.end() || !sql->is_string() || params == s.end() || !params->is_array()) return fail(kBatchShape);
    }
    StateLock lk(state);
    if (lk.poisoned()) return fail(kPoisoned);
    if (!state.open) return fail(kNotInitialized);
    sqlite3* db = state.open->conn.get();
    auto& cache = state.open->statements;
    // The batch's own savepoints run for every statement: kept prepared too.
    const auto own = [&](const char* sql) { return cache.run_own(db, sql); };
    Out out(statements.size());
    if (statements.empty()) return out;
    // Inside a transaction the page opened (a whole-state write), the batch joins it as a savepoint,
    // so the page's own commit or rollback decides for all of it.
    const bool joined = !sqlite3_get_autocommit(db);
    const auto undo = [&] {
      if (!joined) return roll_back(db);
      if (!sqlite3_get_autocommit(db) && exec_plain(db, "ROLLBACK TO batch")) exec_plain(db, "RELEASE batch");
    };
    if (auto b = exec_plain(db, joined ? "SAVEPOINT batch" : "BEGIN IMMEDIATE"); !b) return fail(b.error());
    for (size_t i = 0; i < statements.size(); ++i) {
      const auto& sql = statements[i]["sql"].get_ref<const std::string&>();
      if (!is_row_write(sql)) {
        out[i] = kBatchRowWritesOnly;
        continue;
      }
      // Each statement in a savepoint of its own: one that fails leaves no trace and the others
      // stand, as when each ran alone.
      if (auto b = own("SAVEPOINT one"); !b) {
        undo();
        return fail(b.error());
      }
      Result<void> r;
      {
        auto st = cache.lend(db, sql);
        r = st ? run_write(db, st.value().get(), statements[i]["params"]) : Result<void>(fail(st.error()));
      }
      if (sqlite3_get_autocommit(db)) return fail(r ? std::string("the batch's transaction ended") : r.error());
      if (r) {
        if (auto b = own("RELEASE one"); !b) {
          undo();
          return fail(b.error());
        }
      } else {
        out[i] = r.error();
        // Some errors end the whole transaction themselves: then nothing of the batch is kept.
        if (auto b = own("ROLLBACK TO one"); !b || !own("RELEASE one")) {
          undo();
          return fail(r.error());
        }
      }
    }
    if (auto c = exec_plain(db, joined ? "RELEASE batch" : "COMMIT"); !c) {
      undo();
      return fail(c.error());
    }
    return out;
  });
}

}  // namespace tallowind::db
