// The gateway in this process against a throw-away PostgreSQL cluster: faults the client
// library cannot provoke from outside (a database restart under load) and the migrations.
#include "cluster.hpp"
#include "gateway.hpp"
#include "http_client.hpp"
#include "migrate.hpp"
#include "pg.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace backend;
using nlohmann::json;

namespace {

// One complete gateway on its own database, shared by every test here. The constructor's order
// matters: the cluster must run before the migrations, the schema is read after them, and the
// server starts once the gateway can answer.
struct Stack {
  EphemeralCluster cluster;
  std::unique_ptr<Gateway> gateway;
  std::unique_ptr<HttpServer> server;
  std::string url;
  Config config;

  Stack() {
    cluster.start();
    Pg db(cluster.conninfo());
    apply_migrations(db, BACKEND_SQL_DIR);
    config.jwt_secret = "test-secret";
    config.anon_key = "sb_publishable_test";
    config.service_key = "sb_secret_test";
    config.pbkdf2_iterations = 1000;
    gateway = std::make_unique<Gateway>(config);
    gateway->load_schema(db);
    ServerOptions o;
    o.workers = 4;
    o.pg_conninfo = cluster.conninfo();
    // The handler captures this, so the Stack must stay at one address while the server runs; Env
    // keeps it on the heap.
    server = std::make_unique<HttpServer>(o, [this](const Request& r, Worker& w) { return gateway->handle(r, w); });
    url = "http://127.0.0.1:" + std::to_string(server->start());
    // The port is known only once start() has returned, so the public URL is set last.
    gateway->set_public_url(url);
  }
  ~Stack() {
    // Requests are stopped before the database under them goes away.
    server->stop();
    cluster.stop();
  }
};

// Set by Env before the first test runs and null again after the last. Rows and accounts outlive a
// test, which is why each test signs up its own addresses.
Stack* stack = nullptr;

class Env : public ::testing::Environment {
 public:
  void SetUp() override { stack = new Stack(); }
  void TearDown() override {
    delete stack;
    stack = nullptr;
  }
};
// GoogleTest takes ownership of the environment and deletes it. Registering from a static
// initializer puts it in place before the tests are run.
const auto* env = ::testing::AddGlobalTestEnvironment(new Env);

// Without a token only the anon key is sent, so the request arrives as no signed-in user.
HttpReply call(HttpClient& http, const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& token = "") {
  std::map<std::string, std::string> h = {{"apikey", stack->config.anon_key}};
  if (!token.empty()) h["Authorization"] = "Bearer " + token;
  return http.request(method, stack->url + path, h, "application/json", body);
}

std::string sign_up(HttpClient& http, const std::string& email) {
  auto r = call(http, "POST", "/auth/v1/signup", json{{"email", email}, {"password", "secret-1"}}.dump());
  // EXPECT rather than ASSERT, because ASSERT only works in functions returning void. After a
  // failure the test goes on, with an empty token if the reply is JSON without one.
  EXPECT_EQ(r.status, 200) << r.body;
  return json::parse(r.body).value("access_token", "");
}

}  // namespace

TEST(Migrations, ApplyingAgainChangesNothing) {
  Pg db(stack->cluster.conninfo());
  EXPECT_NO_THROW(apply_migrations(db, BACKEND_SQL_DIR));
  auto r = db.exec("SELECT count(*) FROM public.__backend_migrations");
  ASSERT_TRUE(r) << r.error().message;
  // Stack has already applied the migrations once, so a second run that recorded them again would
  // raise this count. Adding a migration that gets recorded means changing the number.
  EXPECT_EQ(r->get(0, 0), "6");
}

TEST(Gateway, AnswersPreflightAndRefusesMissingKeys) {
  HttpClient http;
  // Sent without an apikey, as a browser's preflight is; the GET below, equally without one, must
  // be refused.
  auto r = http.request("OPTIONS", stack->url + "/rest/v1/sync_rows", {{"Origin", "http://localhost:8081"}}, "", "");
  EXPECT_EQ(r.status, 204);
  r = http.request("GET", stack->url + "/rest/v1/sync_rows", {}, "", "");
  EXPECT_EQ(r.status, 401);
  r = http.request("POST", stack->url + "/auth/v1/signup", {{"apikey", "sb_publishable_nope"}}, "application/json", "{}");
  EXPECT_EQ(r.status, 401);
}

TEST(Gateway, RowRulesHoldForDirectSql) {
  // the SQL alone keeps accounts apart, whatever the gateway does
  HttpClient http;
  std::string a = sign_up(http, "rls-a@example.com");
  sign_up(http, "rls-b@example.com");
  auto push = call(http, "POST", "/rest/v1/rpc/push_sync_rows",
                   R"({"p_rows":[{"table_name":"tasks","id":"x","updated_at":"2024-01-01T00:00:00Z","ciphertext_hex":"01"}]})", a);
  ASSERT_EQ(push.status, 200) << push.body;
  Pg db(stack->cluster.conninfo());
  // The settings made next last only for a transaction, so the count has to run inside the same
  // one.
  ASSERT_TRUE(db.exec("BEGIN"));
  auto as_b = db.exec("SELECT set_config('request.jwt.claims', json_build_object('sub', id)::text, true),"
                      " set_config('role', 'authenticated', true) FROM auth.users WHERE email = 'rls-b@example.com'");
  ASSERT_TRUE(as_b) << as_b.error().message;
  auto r = db.exec("SELECT count(*) FROM public.sync_rows");
  ASSERT_TRUE(r) << r.error().message;
  // The push above succeeded, so the table is not empty: zero means that the other account's row
  // was hidden.
  EXPECT_EQ(r->get(0, 0), "0");
  auto users = db.exec("SELECT count(*) FROM auth.users");
  ASSERT_FALSE(users);
  // 42501 is PostgreSQL's insufficient_privilege, so this table is refused outright rather than
  // filtered. The error also aborts the transaction, leaving only ROLLBACK to run.
  EXPECT_EQ(users.error().sqlstate, "42501");
  (void)db.exec("ROLLBACK");
}

TEST(Gateway, DatabaseRestartUnderLoadFailsCleanlyAndRecovers) {
  HttpClient setup;
  std::string token = sign_up(setup, "restart@example.com");
  std::atomic<bool> stop{false};
  std::atomic<int> ok{0}, unavailable{0}, other{0};
  std::vector<std::thread> load;
  for (int i = 0; i < 4; ++i)
    load.emplace_back([&] {
      HttpClient http;
      while (!stop) {
        auto r = call(http, "GET", "/rest/v1/sync_rows?select=seq&limit=1", "", token);
        // Sorts each reply into success, a 503, or anything else; the last group must stay empty
        // through the restart.
        if (r.status == 200) ++ok;
        else if (r.status == 503) ++unavailable;
        else ++other;
      }
    });
  // Gives the threads time to be sending requests when the restart hits; the second pause keeps
  // the load on after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stack->cluster.restart();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  stop = true;
  for (auto& t : load) t.join();
  // The number of 503 replies is not asserted, since how many requests meet the restart depends on
  // timing.
  EXPECT_GT(ok.load(), 0);
  EXPECT_EQ(other.load(), 0) << "every failure is a clean 503";
  // after the restart every worker serves again
  HttpClient http;
  // Twelve requests for four workers, three each if they are spread evenly.
  for (int i = 0; i < 12; ++i) {
    auto r = call(http, "GET", "/rest/v1/sync_rows?select=seq&limit=1", "", token);
    EXPECT_EQ(r.status, 200) << r.body;
  }
  auto r = call(http, "POST", "/auth/v1/token?grant_type=password",
                R"({"email":"restart@example.com","password":"secret-1"})");
  EXPECT_EQ(r.status, 200) << r.body;
}

TEST(Gateway, QueryNamesAreMatchedWholeAndDecoded) {
  HttpClient http;
  std::string first = sign_up(http, "query@example.com");
  std::string login = R"({"email":"query@example.com","password":"secret-1"})";
  // The decoy name comes first and ends in grant_type, so a substring search would pick
  // refresh_token. %72 is 'r', which makes the real value "password" only after decoding.
  auto r = call(http, "POST", "/auth/v1/token?xgrant_type=refresh_token&grant_type=passwo%72d", login);
  ASSERT_EQ(r.status, 200) << r.body;
  std::string second = json::parse(r.body)["access_token"];
  // "local" ends only the caller's session, whatever other names end in "scope"
  EXPECT_EQ(call(http, "POST", "/auth/v1/logout?myscope=others&scope=loc%61l", "", first).status, 204);
  // The two sessions of one user must now differ: the one that logged out is refused, the one from
  // the password login still works.
  EXPECT_EQ(call(http, "GET", "/auth/v1/user", "", first).status, 403);
  EXPECT_EQ(call(http, "GET", "/auth/v1/user", "", second).status, 200);
}

TEST(Gateway, ConnectsThroughALoginRoleThatOwnsNothing) {
  HttpClient http;
  // The sign-up makes a worker use its database connection, so the query below has a row to find.
  sign_up(http, "role@example.com");
  Pg db(stack->cluster.conninfo());
  // DISTINCT folds the workers' connections into one row, so a single row means that they all use
  // the same role.
  auto r = db.exec("SELECT DISTINCT a.usename, u.usesuper, u.usebypassrls FROM pg_stat_activity a"
                   " JOIN pg_user u ON u.usename = a.usename WHERE a.application_name = 'tallowind-gateway'");
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->rows(), 1);
  EXPECT_EQ(r->get(0, 0), "authenticator");
  EXPECT_EQ(r->get(0, 1), "f");
  EXPECT_EQ(r->get(0, 2), "f");
  // Ownership matters because a table's owner can drop it and, by default, is not held by its row
  // level security.
  auto owned = db.exec("SELECT count(*) FROM pg_tables WHERE schemaname IN ('public', 'auth') AND tableowner = 'authenticator'");
  ASSERT_TRUE(owned);
  EXPECT_EQ(owned->get(0, 0), "0");
  // as that role, the rows and the tables themselves stay out of reach
  Pg as_gateway(stack->cluster.conninfo(), "authenticator");
  for (const char* sql : {"SELECT count(*) FROM public.sync_rows", "SELECT count(*) FROM public.dek_wraps",
                          "DROP TABLE public.sync_rows", "ALTER TABLE auth.users DISABLE ROW LEVEL SECURITY"}) {
    auto refused = as_gateway.exec(sql);
    ASSERT_FALSE(refused) << sql;
    // PostgreSQL reports the same code for a missing SELECT right and for changing a table one
    // does not own, so one check fits all four statements.
    EXPECT_EQ(refused.error().sqlstate, "42501") << sql;
  }
}

TEST(Gateway, RequestsAfterADatabaseRestartOrKilledConnectionsAllSucceed) {
  HttpClient http;
  std::string token = sign_up(http, "dead-conn@example.com");
  auto warm = [&] {
    // enough parallel requests that every worker holds a connection
    std::vector<std::thread> t;
    // Twice as many requests as workers, sent at once on separate clients. Their replies are
    // ignored, as they only serve to open connections.
    for (int i = 0; i < 8; ++i) t.emplace_back([&] {
      HttpClient h;
      call(h, "GET", "/rest/v1/sync_rows?select=seq&limit=1", "", token);
    });
    for (auto& x : t) x.join();
  };
  auto kill_connections = [] {
    Pg db(stack->cluster.conninfo());
    auto r = db.exec("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                     " WHERE application_name = 'tallowind-gateway'");
    ASSERT_TRUE(r) << r.error().message;
    // Zero would mean that there was no connection to end, and the requests that follow would
    // prove nothing.
    EXPECT_NE(r->get(0, 0), "0");
  };
  for (bool restart : {false, true}) {
    warm();
    if (restart) stack->cluster.restart();
    else kill_connections();
    // pg_terminate_backend only sends a signal, so the pause lets the connections really close
    // before the next request.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 12; ++i) {
      // Alternates REST reads with password logins, so both kinds of request meet dead
      // connections. Unlike the test under load, not even a 503 is accepted here.
      auto r = i % 2 ? call(http, "GET", "/rest/v1/sync_rows?select=seq&limit=1", "", token)
                     : call(http, "POST", "/auth/v1/token?grant_type=password",
                            R"({"email":"dead-conn@example.com","password":"secret-1"})");
      EXPECT_EQ(r.status, 200) << (restart ? "restart " : "terminated ") << i << " " << r.body;
    }
  }
}

TEST(Gateway, BytesAndTimesMapToHexTextAndMilliseconds) {
  HttpClient http;
  std::string token = sign_up(http, "mapping@example.com");
  auto push = call(http, "POST", "/rest/v1/rpc/push_sync_rows",
                   R"({"p_rows":[{"table_name":"tasks","id":"m","updated_at":"2024-05-01T12:00:00.123+02:00",)"
                   R"("deleted_at":"2024-05-01T10:00:00Z","ciphertext_hex":"01ABcd"}]})",
                   token);
  ASSERT_EQ(push.status, 200) << push.body;
  // 12:00 at +02:00 is 10:00 UTC. The function's reply ends in Z, while the table read below
  // writes the same instant with +00:00.
  EXPECT_EQ(json::parse(push.body)[0]["out_updated_at"], "2024-05-01T10:00:00.123Z");
  auto r = call(http, "GET", "/rest/v1/sync_rows?select=ciphertext,updated_at,deleted_at&id=eq.m", "", token);
  ASSERT_EQ(r.status, 200) << r.body;
  auto row = json::parse(r.body).at(0);
  // The C++ literal holds one backslash: this is PostgreSQL's hex form of bytea, in lower case
  // although the push mixed cases.
  EXPECT_EQ(row["ciphertext"], "\\x01abcd");
  EXPECT_EQ(row["updated_at"], "2024-05-01T10:00:00.123+00:00");
  // A whole second is written without a fraction, unlike updated_at above.
  EXPECT_EQ(row["deleted_at"], "2024-05-01T10:00:00+00:00");
  // a time text that is not a time, or hex that is not hex, refuses the whole batch
  for (std::string bad : {R"("updated_at":"yesterday","ciphertext_hex":"01")", R"("updated_at":"2024-01-01T00:00:00Z","ciphertext_hex":"0g")"}) {
    auto b = call(http, "POST", "/rest/v1/rpc/push_sync_rows",
                  R"({"p_rows":[{"table_name":"tasks","id":"bad",)" + bad + "}]}", token);
    EXPECT_EQ(b.status, 400) << b.body;
  }
}

TEST(Gateway, EndedSessionLosesRestAccessAtOnce) {
  HttpClient http;
  std::string token = sign_up(http, "ended@example.com");
  EXPECT_EQ(call(http, "GET", "/rest/v1/sync_rows?select=seq", "", token).status, 200);
  EXPECT_EQ(call(http, "POST", "/auth/v1/logout?scope=local", "", token).status, 204);
  for (const char* path : {"/rest/v1/sync_rows?select=seq", "/rest/v1/rpc/random_server_key"}) {
    auto r = call(http, std::string(path).find("rpc") != std::string::npos ? "POST" : "GET", path, "{}", token);
    // The same token got 200 before the logout, so the refusal comes from the ended session and
    // not from the token's text.
    EXPECT_EQ(r.status, 401) << path << " " << r.body;
  }
  // the anon role keeps working on the same worker connections afterwards
  EXPECT_EQ(call(http, "GET", "/rest/v1/sync_rows?select=seq").status, 401);
  // A new session must still be served after the refusals, so they leave nothing behind that
  // blocks other users.
  std::string fresh = sign_up(http, "ended-2@example.com");
  EXPECT_EQ(call(http, "GET", "/rest/v1/sync_rows?select=seq", "", fresh).status, 200);
}
