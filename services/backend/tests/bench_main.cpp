// Push of 200-row batches and pull of 500-row pages, rows per second, through the gateway and
// through the same statements sent directly with libpq.
#include "cluster.hpp"
#include "gateway.hpp"
#include "http_client.hpp"
#include "migrate.hpp"
#include "pg.hpp"
#include "util.hpp"

#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace backend;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Ids run on across batches, so batch 2 starts at 400 after the prefix and no batch overwrites
// another's rows. Each ciphertext is 300 random bytes, 600 hex digits.
std::string batch(int b, const std::string& prefix) {
  json rows = json::array();
  for (int i = 0; i < 200; ++i)
    rows.push_back({{"table_name", "tasks"},
                    {"id", prefix + std::to_string(b * 200 + i)},
                    {"updated_at", "2024-05-01T10:00:00.123Z"},
                    {"deleted_at", nullptr},
                    {"ciphertext_hex", hex_encode(random_bytes(300))}});
  return rows.dump();
}

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

}  // namespace

int main(int argc, char** argv) {
  int batches = argc > 1 ? std::atoi(argv[1]) : 25;
  EphemeralCluster cluster;
  cluster.start();
  Pg setup(cluster.conninfo());
  apply_migrations(setup, BACKEND_SQL_DIR);
  Config config;
  config.jwt_secret = "bench-secret";
  config.anon_key = "sb_publishable_bench";
  config.service_key = "sb_secret_bench";
  // Passwords are only hashed during the two sign-ups, before any timing starts, so this count
  // does not touch the figures.
  config.pbkdf2_iterations = 1000;
  Gateway gateway(config);
  // Needs the migrated database, so it comes after apply_migrations and before the server takes
  // requests.
  gateway.load_schema(setup);
  ServerOptions o;
  o.workers = 2;
  o.pg_conninfo = cluster.conninfo();
  HttpServer server(o, [&](const Request& r, Worker& w) { return gateway.handle(r, w); });
  std::string url = "http://127.0.0.1:" + std::to_string(server.start());
  gateway.set_public_url(url);

  HttpClient http;
  auto sign_up = [&](const std::string& email) {
    auto r = http.request("POST", url + "/auth/v1/signup", {{"apikey", config.anon_key}}, "application/json",
                          json{{"email", email}, {"password", "secret-1"}}.dump());
    if (r.status != 200) throw std::runtime_error("sign-up failed: " + r.body);
    return json::parse(r.body);
  };
  // Each path gets its own account, so a pull through one does not read the rows pushed through
  // the other.
  json a = sign_up("bench-gw@example.com");
  json b = sign_up("bench-pq@example.com");
  std::map<std::string, std::string> headers = {{"apikey", config.anon_key},
                                                {"Authorization", "Bearer " + a["access_token"].get<std::string>()}};
  std::string claims_b = json{{"sub", b["user"]["id"]}, {"role", "authenticated"}}.dump();

  // push
  std::vector<std::string> gw_batches, pq_batches;
  for (int i = 0; i < batches; ++i) {
    // The request bodies are built ahead of the timed loop, which keeps JSON building and random
    // data out of the measurement.
    gw_batches.push_back(json{{"p_rows", json::parse(batch(i, "g"))}, {"p_generation", 1}}.dump());
    pq_batches.push_back(batch(i, "p"));
  }
  // the two paths alternate batch by batch, so a busy machine slows both alike
  Pg db(cluster.conninfo());
  // One statement as user b in its own transaction, straight over libpq: its rows or the first error.
  auto as_b = [&](const char* begin, const std::string& sql, const std::vector<Param>& params) -> PgOutcome<PgResult> {
    auto step = db.exec(begin);
    // The last argument of set_config limits both settings to this transaction. After COMMIT the
    // connection is back in its own role, and the next call must set them again.
    if (step) step = db.exec("SELECT set_config('request.jwt.claims', $1, true), set_config('role', 'authenticated', true)",
                             {claims_b});
    if (!step) return step;
    // If the statement fails, COMMIT is skipped and its error is returned. Both callers throw on
    // that, so the connection is not used further.
    auto out = db.exec(sql, params);
    if (out) step = db.exec("COMMIT");
    if (!step) return step;
    return out;
  };
  double gw_push = 0, pq_push = 0;
  for (int i = 0; i < batches; ++i) {
    auto t = Clock::now();
    auto r = http.request("POST", url + "/rest/v1/rpc/push_sync_rows", headers, "application/json", gw_batches[i]);
    // A refused push ends the run, since a quick error would otherwise count as a fast batch.
    if (r.status != 200) throw std::runtime_error("push failed: " + r.body);
    gw_push += seconds(t);
    t = Clock::now();
    auto pushed = as_b("BEGIN",
                       "SELECT coalesce(json_agg(r), '[]')::text FROM public.push_sync_rows(p_rows => $1::jsonb, "
                       "p_generation => $2::integer) r",
                       {pq_batches[i], std::string("1")});
    if (!pushed) throw std::runtime_error("direct push failed: " + pushed.error().message);
    pq_push += seconds(t);
  }

  // pull
  auto pull_gw = [&]() {
    // Pages by key: the last seq of a page becomes the lower bound of the next. With the default
    // 25 batches that is 5000 rows, so ten full pages and then an empty one that ends the loop.
    long long cursor = 0, n = 0;
    while (true) {
      auto r = http.request("GET", url + "/rest/v1/sync_rows?select=*&seq=gt." + std::to_string(cursor) +
                                       "&order=seq.asc&limit=500", headers, "", "");
      auto page = json::parse(r.body);
      if (page.empty()) break;
      n += page.size();
      cursor = page.back()["seq"];
      if (page.size() < 500) break;
    }
    return n;
  };
  auto pull_pq = [&]() {
    long long cursor = 0, n = 0;
    while (true) {
      // Asks for the same order and page size as the gateway request, so both loops make the same
      // number of round trips.
      auto res = as_b("BEGIN READ ONLY",
                      "SELECT coalesce(json_agg(q), '[]')::text, count(*) FROM (SELECT * FROM public.\"sync_rows\" "
                      "WHERE \"seq\" > $1 ORDER BY \"seq\" ASC LIMIT 500) q",
                      {std::to_string(cursor)});
      if (!res) throw std::runtime_error("direct pull failed: " + res.error().message);
      auto page = json::parse(res->get(0, 0));
      if (page.empty()) break;
      n += page.size();
      cursor = page.back()["seq"];
      if (page.size() < 500) break;
    }
    return n;
  };
  // The row counts are dropped here, because these passes are outside the timing.
  pull_gw();  // warm both paths once
  pull_pq();
  long long gw_rows = 0, pq_rows = 0;
  double gw_pull = 0, pq_pull = 0;
  for (int i = 0; i < 5; ++i) {
    auto t = Clock::now();
    gw_rows += pull_gw();
    gw_pull += seconds(t);
    t = Clock::now();
    pq_rows += pull_pq();
    pq_pull += seconds(t);
  }

  long long pushed = batches * 200LL;
  // Both paths pushed the same number of rows, so the ratio of total times is enough: 2.0 s
  // against 1.6 s gives 1.25, the gateway taking a quarter longer.
  std::printf("push, 200-row batches: gateway %.0f rows/s, direct libpq %.0f rows/s, ratio %.2f (goal <= 1.5)\n",
              pushed / gw_push, pushed / pq_push, gw_push / pq_push);
  // The pull ratio divides time per row instead, as each path counts the rows it really received.
  std::printf("pull, 500-row pages:   gateway %.0f rows/s, direct libpq %.0f rows/s, ratio %.2f (goal <= 1.5)\n",
              gw_rows / gw_pull, pq_rows / pq_pull, (gw_pull / gw_rows) / (pq_pull / pq_rows));
  // The server goes first, while the database its workers use is still up.
  server.stop();
  cluster.stop();
  return 0;
}
