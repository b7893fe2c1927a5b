// Benchmark driver of the database module (run through bench/db-*).
//   tallowind-db-bench bridge   the C API baseline of bench/db-bridge (statements prepared once):
//                               50,000 inserts in one transaction + SELECT of all, 10,000 upserts;
//                               and the host's commands alone on the same work (no bridge)
//   tallowind-db-bench cipher   the same workload on the C API: SQLCipher keyed vs no key
//                               (plain SQLite pages from the very same build)
//   tallowind-db-bench init     db_init on a fresh folder and on an up-to-date 50 MB database
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/commands.hpp"
#include "db/open.hpp"
#include "db/paths.hpp"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace tallowind::db;

namespace {

// Both sides of each comparison work on this same count, and the row checks compare against it, so
// a change here rescales the whole benchmark at once.
constexpr int kRows = 50000;
// Odd, so the median is a run that was really measured: 7 values sorted, index 3.
constexpr int kRuns = 7;
// 64 hex digits, that is 32 bytes, the length SQLCipher takes as a raw key when written as x'...'.
const std::string kKey(64, '7');
// A TEXT primary key on a rowid table gets its own index, so each insert writes to two b-trees.
constexpr const char* kCreate =
    "CREATE TABLE bench (id TEXT PRIMARY KEY NOT NULL, title TEXT NOT NULL, xp INTEGER NOT NULL,"
    " score REAL, created_at TEXT NOT NULL)";
// The order of ?1 to ?5 must match the binds in run_c_api and the JSON arrays built in bridge().
constexpr const char* kInsert = "INSERT INTO bench (id, title, xp, score, created_at) VALUES (?1, ?2, ?3, ?4, ?5)";
// run_c_api reads these columns back by position, 0 to 4, so a reordering here has to be made
// there too.
constexpr const char* kSelect = "SELECT id, title, xp, score, created_at FROM bench";

// The fields are not in column order: created comes before xp and score. The braces in make_rows
// follow this order, the SQL parameters follow the table's.
struct Row {
  std::string id, title, created;
  long long xp;
  double score;
};

// The rows depend only on i, so every run stores the same data. Ids have a fixed width and ascend
// (id-1000000 to id-1049999), seconds run from 10 to 59 and stay two digits, and i * 0.25 is exact
// in binary.
std::vector<Row> make_rows() {
  std::vector<Row> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i)
    rows.push_back({"id-" + std::to_string(1000000 + i), "Task number " + std::to_string(i) + " of the bench",
                    "2026-12-15T21:00:" + std::to_string(10 + i % 50) + ".000Z", i % 97, i * 0.25});
  return rows;
}

// Wall time on the steady clock, which a change of the system time does not move.
double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty; with
// an even count this gives the upper of the two middle values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// CPU time of the whole process, all threads together. Time spent waiting for the disk is not in
// it, and only the difference of two readings means something.
double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
// The list must not be empty, as the iterator is dereferenced without a test.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// mkdtemp writes the random suffix over the X's in place, so it needs the string's own writable
// buffer, which then holds the real path. Each caller removes its folder when its run is over.
fs::path fresh_dir(const char* tag) {
  std::string tmpl = (fs::temp_directory_path() / (std::string("tallowind-bench-") + tag + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return tmpl;
}

// Does not return, so code after a failed check can count on the call having succeeded.
void die(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

// Accepts the good codes of exec and prepare (OK) as well as those of step (ROW, DONE). Pass the
// connection that made the call, since the message is read from it.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) die(sqlite3_errmsg(db));
}

// The plainest good use of the C API: the insert prepared once, then bound, stepped and reset per row.
struct CApiTimes {
  // Wall time. The insert figure spans BEGIN to COMMIT with the prepare; the select figure spans
  // prepare, stepping and copying each row out.
  double insert_ms, select_ms;
};
// Declared early because run_c_api reopens the database between its two halves.
sqlite3* open_raw(const fs::path& dir, bool keyed);

// The select runs on a connection opened after the inserts (as the window's does after its
// db_init): its page cache holds nothing the inserts left there.
CApiTimes run_c_api(sqlite3*& db, const std::vector<Row>& rows, const fs::path& dir, bool keyed) {
  // The table is made before the clock starts, as bridge() does for the commands.
  check(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr), db);
  auto t0 = std::chrono::steady_clock::now();
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* ins_st = nullptr;
  check(sqlite3_prepare_v2(db, kInsert, -1, &ins_st, nullptr), db);
  for (const auto& r : rows) {
    sqlite3_stmt* st = ins_st;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because rows stays
    // unchanged until the statement is finalized. Parameters count from 1, result columns from 0.
    sqlite3_bind_text(st, 1, r.id.data(), static_cast<int>(r.id.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, r.title.data(), static_cast<int>(r.title.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, r.xp);
    sqlite3_bind_double(st, 4, r.score);
    sqlite3_bind_text(st, 5, r.created.data(), static_cast<int>(r.created.size()), SQLITE_STATIC);
    check(sqlite3_step(st), db);
    // A stepped statement has to be reset before it can take new bindings. The old ones survive
    // the reset, but all five are overwritten for the next row.
    sqlite3_reset(st);
  }
  sqlite3_finalize(ins_st);
  // Inside the timed span, so the cost of committing counts as part of the inserts.
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  double ins = ms_since(t0);

  // db is a reference: the caller's handle is replaced here, and the caller closes the new one.
  // Close and reopen fall between the two timed spans. The new connection needs the same keyed
  // value, or it could not read the pages written before.
  sqlite3_close_v2(db);
  db = open_raw(dir, keyed);
  // The clock starts after the open, but the first prepare has to load the schema, so the first
  // page reads, and their decryption when keyed, are timed.
  t0 = std::chrono::steady_clock::now();
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr), db);
  std::vector<Row> out;
  // An error ends this loop just as the last row does; the count after it turns a short read into
  // a failure.
  while (sqlite3_step(st) == SQLITE_ROW) {
    Row r;
    // The text pointer is good only until the next step, so it is copied into the string.
    r.id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    r.title = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    r.xp = sqlite3_column_int64(st, 2);
    r.score = sqlite3_column_double(st, 3);
    r.created = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
    out.push_back(std::move(r));
  }
  sqlite3_finalize(st);
  double sel = ms_since(t0);
  if (out.size() != rows.size()) die("C API select lost rows");
  return {ins, sel};
}

// The window benchmark's 10,000 upserts (2,000 distinct ids) on the C API, prepared once, committed
// every `per_commit` upserts: all in one transaction, in transactions of 500 (as the page's batches
// are, each durable when it is answered), or each on its own.
constexpr int kUpserts = 10000;
// On a conflict only title and xp change. Upsert 0 creates u-0 with score 0; upsert 2000 hits u-0
// again and sets the title to "Upsert 2000" and xp to 60, while score stays 0.
constexpr const char* kUpsert =
    "INSERT INTO bench (id, title, xp, score, created_at) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(id) DO UPDATE SET title = excluded.title, xp = excluded.xp";
// Creates the table itself, so db must not have one yet. The result is wall time; CPU time over
// the same work goes to cpu when it is given.
double run_c_api_upserts(sqlite3* db, int per_commit, double* cpu = nullptr) {
  check(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr), db);
  const double c0 = cpu_ms();
  auto t0 = std::chrono::steady_clock::now();
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, kUpsert, -1, &st, nullptr), db);
  const std::string created = "2026-12-15T21:00:00.000Z";
  for (int i = 0; i < kUpserts; ++i) {
    // With 500, BEGIN runs at i = 0, 500 and so on, and COMMIT at i = 499, 999 and so on. With 1
    // there is no explicit transaction and SQLite commits each step by itself.
    if (per_commit > 1 && i % per_commit == 0) check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::string id = "u-" + std::to_string(i % 2000), title = "Upsert " + std::to_string(i);
    // id and title end with this pass of the loop while the binding lives on, so SQLite must take
    // its own copy. created outlives the statement and needs none.
    sqlite3_bind_text(st, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, i % 97);
    sqlite3_bind_double(st, 4, i * 0.25);
    sqlite3_bind_text(st, 5, created.data(), static_cast<int>(created.size()), SQLITE_STATIC);
    check(sqlite3_step(st), db);
    sqlite3_reset(st);
    if (per_commit > 1 && (i + 1) % per_commit == 0) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  sqlite3_finalize(st);
  // Commits a last, partly filled transaction. The sizes used here divide 10,000 evenly, so it
  // does not run for them; a size of 3,000 would leave 1,000 upserts for it.
  if (per_commit > 1 && kUpserts % per_commit) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  if (cpu) *cpu = cpu_ms() - c0;
  return ms_since(t0);
}

// Creates the file on the first call for a folder and opens the existing one on the second, which
// the reopen in run_c_api relies on.
sqlite3* open_raw(const fs::path& dir, bool keyed) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database_file(dir).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    die("open");
  sqlite3_exec(db, "PRAGMA cipher_log_level = NONE", nullptr, nullptr, nullptr);
  if (keyed) check(sqlite3_exec(db, ("PRAGMA key = \"x'" + kKey + "'\";").c_str(), nullptr, nullptr, nullptr), db);
  return db;
}

// Each run measures the commands and then the C API, so a slow spell of the machine tends to touch
// both sides rather than one.
int bridge() {
  const auto rows = make_rows();
  // The parameters as the page's text, as the bridge hands them to the commands.
  std::vector<std::string> params;
  params.reserve(rows.size());
  // Serialized ahead of the runs, so building the JSON is not charged to the commands.
  for (const auto& r : rows) params.push_back(json::array({r.id, r.title, r.xp, r.score, r.created}).dump());

  std::vector<double> cmd_ins, cmd_sel, cmd_dump, api_ins, api_sel;
  for (int run = 0; run < kRuns; ++run) {
    {
      fs::path app = fresh_dir("bridge");
      DbState state;
      auto ok = db_init(app, state, std::nullopt);
      if (!ok.ok()) die(ok.error());
      if (auto r = db_execute(state, kCreate, json::array()); !r.ok()) die(r.error());
      auto t0 = std::chrono::steady_clock::now();
      if (auto r = db_execute(state, "BEGIN", json::array()); !r.ok()) die(r.error());
      for (const auto& p : params)
        if (auto r = db_execute_text(state, kInsert, ParamsText{p, "db_execute"}); !r.ok()) die(r.error());
      if (auto r = db_execute(state, "COMMIT", json::array()); !r.ok()) die(r.error());
      cmd_ins.push_back(ms_since(t0));
      // Cold, as the C API's select below: a new connection.
      if (auto again = db_init(app, state, std::nullopt); !again.ok()) die(again.error());
      t0 = std::chrono::steady_clock::now();
      auto q = db_query_text(state, kSelect, ParamsText{"[]", "db_query"});
      cmd_sel.push_back(ms_since(t0));
      // The answer is an array of row arrays and no stored text contains a bracket, so 50,000 rows
      // must give 50,001 opening brackets. The count runs after the time is taken.
      if (!q.ok() || std::count(q.value().begin(), q.value().end(), '[') != static_cast<long>(rows.size()) + 1)
        die("query lost rows");
      // Runs on the connection that has just done the text query, so unlike the other selects it
      // does not start cold.
      t0 = std::chrono::steady_clock::now();
      auto tree = db_query(state, kSelect, json::array());
      std::string text = tree.value().dump();
      cmd_dump.push_back(ms_since(t0));
      fs::remove_all(app);
    }
    {
      fs::path dir = fresh_dir("capi");
      sqlite3* db = open_raw(dir, true);
      // The program's journal settings, as db_init sets them.
      check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr), db);
      // The journal mode is stored in the file and so survives the reopen inside run_c_api.
      auto t = run_c_api(db, rows, dir, true);
      sqlite3_close_v2(db);
      api_ins.push_back(t.insert_ms);
      api_sel.push_back(t.select_ms);
      fs::remove_all(dir);
    }
  }
  // The ratios below divide medians of separate lists, so the two sides of a ratio, or the insert
  // and select parts of a sum, may come from different runs.
  double ci = median(cmd_ins), cs = median(cmd_sel), ai = median(api_ins), as = median(api_sel);
  std::printf("workload: %d inserts in one transaction, then SELECT of all (5 columns); median of %d runs\n", kRows,
              kRuns);
  std::printf("db_execute x %d inserts : %8.1f ms   C API: %8.1f ms   ratio %.2fx\n", kRows, ci, ai, ci / ai);
  std::printf("db_query select all      : %8.1f ms   C API: %8.1f ms   ratio %.2fx\n", cs, as, cs / as);
  std::printf("whole mix                : %8.1f ms   C API: %8.1f ms   ratio %.2fx (goal <= 2x)\n", ci + cs, ai + as,
              (ci + cs) / (ai + as));
  // Other load on the machine can only add time, so the fastest runs show the least disturbed
  // cost.
  std::printf("best runs                : %8.1f ms   C API: %8.1f ms   ratio %.2fx\n",
              minimum(cmd_ins) + minimum(cmd_sel), minimum(api_ins) + minimum(api_sel),
              (minimum(cmd_ins) + minimum(cmd_sel)) / (minimum(api_ins) + minimum(api_sel)));
  std::printf("(not in the mix) the same rows as a value tree, then dumped: %.1f ms\n", median(cmd_dump));
  // The same journal settings as the program's database (WAL, synchronous NORMAL).
  std::vector<double> up_one, up_500, up_each, up_one_cpu;
  for (int run = 0; run < 3; ++run) {
    // These sizes give 1, 20 and 10,000 commits for the same upserts, each on a new database.
    for (int per : {kUpserts, 500, 1}) {
      fs::path dir = fresh_dir("upserts");
      sqlite3* db = open_raw(dir, true);
      check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr), db);
      double cpu = 0;
      (per == kUpserts ? up_one : per == 500 ? up_500 : up_each).push_back(run_c_api_upserts(db, per, &cpu));
      // CPU time is kept for the single transaction only, the figure the commands' CPU time is
      // divided by at the end.
      if (per == kUpserts) up_one_cpu.push_back(cpu);
      sqlite3_close_v2(db);
      fs::remove_all(dir);
    }
  }
  // The host's share of the window's batched upserts: the command itself, 20 batches of 500, each
  // the one SQL text with its rows of parameters, as the page's back end sends them.
  std::vector<double> up_cmd, up_cmd_cpu;
  for (int run = 0; run < 3; ++run) {
    fs::path app = fresh_dir("batch");
    DbState state;
    if (auto ok = db_init(app, state, std::nullopt); !ok.ok()) die(ok.error());
    if (auto r = db_execute(state, kCreate, json::array()); !r.ok()) die(r.error());
    std::vector<std::string> batches;
    // The texts are built before the clocks start. The inner loop always makes 500 rows, so
    // kUpserts has to stay a multiple of 500 to match the C API's count.
    for (int b = 0; b < kUpserts; b += 500) {
      // Hides the outer rows, the 50,000 of the first workload, inside this loop.
      json rows = json::array();
      for (int i = b; i < b + 500; ++i)
        rows.push_back({"u-" + std::to_string(i % 2000), "Upsert " + std::to_string(i), i % 97, i * 0.25,
                        "2026-12-15T21:00:00.000Z"});
      // The braces make an array with one object in it, holding the SQL text once and its 500
      // parameter rows.
      batches.push_back(json::array({{{"sql", kUpsert}, {"rows", rows}}}).dump());
    }
    const double c0 = cpu_ms();
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& b : batches)
      if (auto r = db_execute_batch_text(state, b); !r.ok()) die(r.error());
    up_cmd.push_back(ms_since(t0));
    up_cmd_cpu.push_back(cpu_ms() - c0);
    fs::remove_all(app);
  }
  std::printf("10000 upserts C API, one transaction: %8.1f ms; in transactions of 500: %8.1f ms; each committed alone: %8.1f ms (median of 3)\n",
              median(up_one), median(up_500), median(up_each));
  std::printf("10000 upserts as db_execute_batch x 20 of 500 (the host's share): %8.1f ms (median of 3)\n", median(up_cmd));
  std::printf("CPU time of the upserts (less sensitive to a busy machine): host's share %.1f ms, C API in one transaction %.1f ms, ratio %.2fx\n",
              median(up_cmd_cpu), median(up_one_cpu), median(up_cmd_cpu) / median(up_one_cpu));
  return 0;
}

int cipher() {
  const auto rows = make_rows();
  std::vector<double> enc, plain, enc_cpu, plain_cpu;
  for (int run = 0; run < kRuns; ++run) {
    for (bool keyed : {true, false}) {
      fs::path dir = fresh_dir("cipher");
      sqlite3* db = open_raw(dir, keyed);
      // This span is wider than the wall times: it also takes in creating the table and the close
      // and reopen between inserts and select.
      double c0 = cpu_ms();
      auto t = run_c_api(db, rows, dir, keyed);
      (keyed ? enc_cpu : plain_cpu).push_back(cpu_ms() - c0);
      sqlite3_close_v2(db);
      (keyed ? enc : plain).push_back(t.insert_ms + t.select_ms);
      fs::remove_all(dir);
    }
  }
  double e = median(enc), p = median(plain);
  std::printf("workload: %d inserts in one transaction + SELECT of all, C API; median of %d runs\n", kRows, kRuns);
  std::printf("SQLCipher (raw key)   : %8.1f ms\n", e);
  std::printf("plain SQLite (no key) : %8.1f ms   (same library, same build flags)\n", p);
  std::printf("ratio %.2fx (goal <= 1.3x); best runs: %.1f vs %.1f ms, ratio %.2fx\n", e / p, minimum(enc),
              minimum(plain), minimum(enc) / minimum(plain));
  std::printf("CPU time (less sensitive to a busy machine): %.1f vs %.1f ms, ratio %.2fx\n", median(enc_cpu),
              median(plain_cpu), median(enc_cpu) / median(plain_cpu));
  return 0;
}

// Times db_init alone: first on a new folder per run, then repeatedly on one folder filled
// beforehand.
int init() {
  std::vector<double> fresh;
  for (int run = 0; run < kRuns; ++run) {
    fs::path app = fresh_dir("init-fresh");
    DbState state;
    auto t0 = std::chrono::steady_clock::now();
    auto r = db_init(app, state, std::nullopt);
    // The time is stored before the result is checked, so the check is not part of it.
    fresh.push_back(ms_since(t0));
    if (!r.ok()) die(r.error());
    fs::remove_all(app);
  }

  fs::path app = fresh_dir("init-50mb");
  {
    DbState state;
    if (auto r = db_init(app, state, std::nullopt); !r.ok()) die(r.error());
    auto ok = [](const tallowind::Result<void>& r) {
      if (!r.ok()) die(r.error());
    };
    // One transaction for all the rows, which spares the filling 100,000 separate commits.
    ok(db_execute(state, "BEGIN", json::array()));
    // Realistic rows: ledger entries and tasks with a few hundred bytes of text each.
    std::string note(400, 'n');
    // The notes alone come to 100,000 x 400 bytes, about 38 MB as counted below; ids, the other
    // columns and indexes add the rest.
    for (int i = 0; i < 100000; ++i) {
      ok(db_execute(state,
                    "INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, note,"
                    " updated_at) VALUES (?1, '2026-12-15T10:00:00.000Z', 'task', ?2, 10, 1, 'paid', ?3,"
                    " '2026-12-15T10:00:00.000Z')",
                    json::array({"l" + std::to_string(i), "t" + std::to_string(i), note})));
    }
    ok(db_execute(state, "COMMIT", json::array()));
  }
  // The size is measured from the main database file and printed, so the report shows what was
  // really opened.
  const auto size_mb = static_cast<double>(fs::file_size(database_file(default_data_dir(app)))) / (1024 * 1024);
  std::vector<double> warm;
  // Each run has a new DbState on the same folder, so db_init meets a database that already exists
  // and is filled.
  for (int run = 0; run < kRuns; ++run) {
    DbState state;
    auto t0 = std::chrono::steady_clock::now();
    auto r = db_init(app, state, std::nullopt);
    warm.push_back(ms_since(t0));
    if (!r.ok()) die(r.error());
  }
  fs::remove_all(app);
  double f = median(fresh), w = median(warm);
  // The last figure is the median over 150 ms: 75 ms would print 0.500, and anything below 1 is
  // within the goal.
  std::printf("db_init, fresh folder (new key, new file, 12 steps)   : %7.2f ms (median of %d)  ratio to 150 ms: %.3f\n",
              f, kRuns, f / 150.0);
  std::printf("db_init, up-to-date %.0f MB database (key check, probes): %7.2f ms (median of %d)  ratio to 150 ms: %.3f"
              " (goal < 150 ms)\n",
              size_mb, w, kRuns, w / 150.0);
  return 0;
}

}  // namespace

// A missing or unknown mode prints the usage and returns 2, which keeps it apart from a failed
// benchmark, where die exits with 1.
int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "bridge") return bridge();
  if (mode == "cipher") return cipher();
  if (mode == "init") return init();
  std::fprintf(stderr, "usage: %s bridge|cipher|init\n", argv[0]);
  return 2;
}
