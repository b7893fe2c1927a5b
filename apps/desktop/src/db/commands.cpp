#include "db/commands.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "common/args.hpp"
#include "common/json_text.hpp"
#include "common/os_error.hpp"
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

constexpr size_t kHeadBytes = 16;

std::string read_head(const std::filesystem::path& file) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return "";
  char buf[kHeadBytes];
  ssize_t n;
  do n = ::pread(fd.get(), buf, sizeof buf, 0);
  while (n < 0 && errno == EINTR);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

}  // namespace

FileIdentity identify_file(const std::filesystem::path& file) {
  FileIdentity id;
  struct stat st{};
  if (::stat(file.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  }
  id.head = read_head(file);
  if (id.head.size() < kHeadBytes) id.head.clear();
  return id;
}

Result<void> still_in_place(const std::filesystem::path& file, FileIdentity& known) {
  const auto gone = [&](const char* what) {
    return fail(kFileGone + file.string() + " was " + what +
                " while tallowind was running, so nothing more is written to it. Put the file back, then"
                " restart tallowind");
  };
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return gone("deleted");
    return fail(kFileGone + file.string() + ": " + os_error(errno));
  }
  if (st.st_dev != known.dev || st.st_ino != known.ino) return gone("replaced");
  // The same file written over in place shows in its head, which the engine never changes.
  const std::string head = read_head(file);
  if (known.head.empty()) {
    if (head.size() == kHeadBytes) known.head = head;
  } else if (head != known.head) {
    return gone(st.st_size == 0 ? "emptied" : "replaced");
  }
  return {};
}

OpenDatabase::OpenDatabase(Connection c, std::filesystem::path f)
    : conn(std::move(c)), folder(std::move(f)), file(identify_file(database_file(folder))) {}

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

Result<std::optional<std::filesystem::path>> db_init(const std::filesystem::path& app_data_dir, DbState& state,
                                                    const std::optional<std::string>& custom_dir) {
  using Opened = std::optional<std::filesystem::path>;
  return guarded([&]() -> Result<Opened> {
    // The page names the folder it keeps; a page without one (its storage lost) gets the host's record.
    auto chosen = read_chosen_folder(app_data_dir);
    if (!chosen) return fail(chosen.error());
    Opened custom;
    if (custom_dir) {
      auto v = validate_dir(*custom_dir);
      if (!v) return fail(v.error());
      custom = v.value();
    } else {
      custom = chosen.value();
    }
    const std::filesystem::path folder = custom ? *custom : default_data_dir(app_data_dir);
    // A custom folder was chosen before and held the database: a missing one is a drive not connected,
    // or a folder moved away, never a new one. Only a move (db_relocate) makes a database in it.
    struct stat st{};
    if (custom && ::stat(folder.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
      return fail(kFolderMissing + folder.string() +
                  " is not there (its drive may not be connected, or the folder was moved, renamed or deleted), and"
                  " nothing was made in its place. Connect the drive or put the folder back, then try again; or"
                  " choose the folder where it is now");
    }
    std::vector<std::filesystem::path> protect = folders_to_protect(app_data_dir, folder);
    if (chosen.value()) protect.push_back(*chosen.value());
    bool key_made = false;
    auto key = get_or_create_key(app_data_dir, protect, &key_made);
    if (!key) return fail(key.error());
    if (!key_made && !holds_database(folder)) {
      return fail("the database file " + database_file(folder).string() +
                  " is missing or empty, though its key exists: nothing was made in its place. Put the file back to"
                  " open your data, or remove the key file to start over empty: " +
                  key_file_path(app_data_dir).string());
    }
    auto opened = open_and_migrate(folder, key.value().text());
    if (!opened) {
      // A key made for a database that could not be made would make the next start refuse the
      // empty folder: it goes again, as long as nothing needs it.
      if (key_made && !holds_database(folder)) ::unlink(key_file_path(app_data_dir).c_str());
      return fail(opened.error());
    }

    // Only the swap happens under the lock: a failed opening above left the current one alone.
    std::unique_ptr<OpenDatabase> previous;
    {
      StateLock lk(state);
      if (lk.poisoned()) return fail(kPoisoned);
      previous = std::move(state.open);
      state.open = std::make_unique<OpenDatabase>(std::move(opened.value()), folder);
    }
    // The record follows the folder the page opened (one chosen before the host kept records). A record
    // that cannot be written costs only that protection.
    if (custom != chosen.value()) {
      if (auto kept = keep_chosen_folder(app_data_dir, custom); !kept)
        std::fprintf(stderr, "cannot keep the chosen data folder in %s: %s\n",
                     chosen_folder_file(app_data_dir).c_str(), kept.error().c_str());
    }
    return custom;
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

namespace {

// The tree forms serve the host's own callers and tests; the page's calls come as text.
std::string params_text(const json& params) {
  return params.is_array() ? params.dump(-1, ' ', false, json::error_handler_t::replace) : "[]";
}

}  // namespace

Result<json> db_query(DbState& state, const std::string& sql, const json& params) {
  const std::string text = params_text(params);
  return with_statement<json>(state, sql, [&](sqlite3* db, sqlite3_stmt* st) -> Result<json> {
    std::vector<std::string> texts;
    if (auto b = bind_params_text(st, text, texts, "db_query", "params"); !b) return fail(b.error());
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
  const std::string text = params_text(params);
  return db_query_text(state, sql, ParamsText{text, "db_query"});
}

Result<std::string> db_query_text(DbState& state, const std::string& sql, ParamsText params) {
  return with_statement<std::string>(state, sql, [&](sqlite3* db, sqlite3_stmt* st) -> Result<std::string> {
    std::vector<std::string> texts;
    if (auto b = bind_params_text(st, params.text, texts, params.command, "params"); !b) return fail(b.error());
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
// `texts` holds the decoded texts bound while the statement runs; a batch passes the same one to
// every row so that its room is taken once.
Result<void> run_write(sqlite3* db, sqlite3_stmt* st, ParamsText params, std::string_view path,
                       std::vector<std::string>& texts) {
  if (sqlite3_column_count(st) > 0) return fail(kExecuteReturnsRows);
  texts.clear();
  if (auto b = bind_params_text(st, params.text, texts, params.command, path); !b) return fail(b.error());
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
  const std::string text = params_text(params);
  return db_execute_text(state, sql, ParamsText{text, "db_execute"});
}

Result<void> db_execute_text(DbState& state, const std::string& sql, ParamsText params) {
  return with_statement<void>(state, sql, [&](sqlite3* db, sqlite3_stmt* st) -> Result<void> {
    if (auto here = still_in_place(database_file(state.open->folder), state.open->file); !here) return fail(here.error());
    std::vector<std::string> texts;
    return run_write(db, st, params, "params", texts);
  });
}

Result<std::vector<std::optional<std::string>>> db_execute_batch(DbState& state, const json& statements) {
  if (!statements.is_array()) return fail(kBatchShape);
  return db_execute_batch_text(state, statements.dump(-1, ' ', false, json::error_handler_t::replace));
}

namespace {

// One statement of a batch as the page's text holds it: its SQL (the string's JSON text, read
// when its turn comes) and its parameters. A group ({sql, rows: [params, ...]}) is one statement
// per row of parameters, all of one SQL text, which is then read and looked up once.
struct BatchItem {
  std::string_view sql, params;
  size_t group, row;
  bool in_rows;
};

// The batch's shape, checked before anything runs.
Result<std::vector<BatchItem>> read_batch(std::string_view statements) {
  jsontext::Reader r(statements);
  if (!r.eat('[')) return fail(kBatchShape);
  std::vector<BatchItem> items;
  if (r.eat(']')) return items;
  for (size_t group = 0;; ++group) {
    if (r.peek() != '{') return fail(kBatchShape);
    auto one = r.skip();
    if (!one) return fail(kBatchShape);
    std::string_view sql, params, rows;
    auto members = jsontext::each_member(one.value(), [&](std::string_view key, std::string_view value) -> Result<void> {
      if (key == "sql") sql = value;
      else if (key == "params") params = value;
      else if (key == "rows") rows = value;
      return {};
    });
    if (!members || sql.empty() || sql[0] != '"' || params.empty() == rows.empty()) return fail(kBatchShape);
    if (!params.empty()) {
      if (params[0] != '[') return fail(kBatchShape);
      items.push_back({sql, params, group, 0, false});
    } else {
      jsontext::Reader each(rows);
      if (!each.eat('[') || each.eat(']')) return fail(kBatchShape);
      for (size_t row = 0;; ++row) {
        if (each.peek() != '[') return fail(kBatchShape);
        auto p = each.skip();
        if (!p) return fail(kBatchShape);
        items.push_back({sql, p.value(), group, row, true});
        if (each.eat(',')) continue;
        if (each.eat(']') && each.at_end()) break;
        return fail(kBatchShape);
      }
    }
    if (r.eat(',')) continue;
    if (r.eat(']') && r.at_end()) return items;
    return fail(kBatchShape);
  }
}

// Where in the batch a statement's `leaf` is, written into `at`, which keeps its room from row to row:
// the name is made for every statement but read only in an error.
std::string_view batch_path(std::string& at, const BatchItem& item, std::string_view leaf) {
  char n[24];
  at.assign("statements[");
  at.append(n, std::to_chars(n, n + sizeof n, item.group).ptr);
  at += ']';
  if (item.in_rows) {
    at += ".rows[";
    at.append(n, std::to_chars(n, n + sizeof n, item.row).ptr);
    at += ']';
  }
  at += leaf;
  return at;
}

}  // namespace

Result<std::vector<std::optional<std::string>>> db_execute_batch_text(DbState& state, std::string_view statements,
                                                                      std::string_view command) {
  using Out = std::vector<std::optional<std::string>>;
  return guarded([&]() -> Result<Out> {
    auto items = read_batch(statements);
    if (!items) return fail(items.error());
    StateLock lk(state);
    if (lk.poisoned()) return fail(kPoisoned);
    if (!state.open) return fail(kNotInitialized);
    sqlite3* db = state.open->conn.get();
    auto& cache = state.open->statements;
    Out out(items.value().size());
    if (out.empty()) return out;
    if (auto here = still_in_place(database_file(state.open->folder), state.open->file); !here) return fail(here.error());
    // Inside a transaction the page opened (a whole-state write), the batch joins it as a savepoint,
    // so the page's own commit or rollback decides for all of it.
    const bool joined = !sqlite3_get_autocommit(db);
    const auto undo = [&] {
      if (!joined) return roll_back(db);
      if (!sqlite3_get_autocommit(db) && exec_plain(db, "ROLLBACK TO batch")) exec_plain(db, "RELEASE batch");
    };
    if (auto b = exec_plain(db, joined ? "SAVEPOINT batch" : "BEGIN IMMEDIATE"); !b) return fail(b.error());
    std::string sql, path;
    std::vector<std::string> texts;
    std::string_view read_sql;  // the JSON text `sql` was read from, so a group reads it once
    Result<void> sql_ok;
    for (size_t i = 0; i < out.size(); ++i) {
      const auto& item = items.value()[i];
      if (item.sql.data() != read_sql.data() || item.sql.size() != read_sql.size()) {
        read_sql = item.sql;
        jsontext::Reader sql_reader(item.sql);
        auto text = sql_reader.string(sql);
        if (!text) {
          sql_ok = fail(invalid_arg(command, batch_path(path, item, ".sql"), text.error()));
        } else {
          if (text.value().data() != sql.data()) sql.assign(text.value());
          sql_ok = is_row_write(sql) ? Result<void>() : Result<void>(fail(kBatchRowWritesOnly));
        }
      }
      if (!sql_ok) {
        out[i] = sql_ok.error();
        continue;
      }
      // Each statement fares as it would alone, without a savepoint of its own: a statement that
      // fails is undone by SQLite itself (its conflict resolution aborts that statement only), and
      // an error that ends the whole transaction fails the batch below.
      Result<void> r;
      {
        auto st = cache.lend(db, sql);
        r = st ? run_write(db, st.value().get(), ParamsText{item.params, command},
                           batch_path(path, item, item.in_rows ? "" : ".params"), texts)
               : Result<void>(fail(st.error()));
      }
      if (sqlite3_get_autocommit(db)) return fail(r ? std::string("the batch's transaction ended") : r.error());
      if (!r) out[i] = r.error();
    }
    if (auto c = exec_plain(db, joined ? "RELEASE batch" : "COMMIT"); !c) {
      undo();
      return fail(c.error());
    }
    return out;
  });
}

}  // namespace tallowind::db
