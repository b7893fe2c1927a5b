// tallowind-backend: the local stand-in of the hosted backend.
#include "cluster.hpp"
#include "gateway.hpp"
#include "migrate.hpp"
#include "pg.hpp"
#include "util.hpp"

#include <nlohmann/json.hpp>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#ifndef BACKEND_SQL_DIR
// Used when the build names no directory; being relative, it depends on the working directory.
#define BACKEND_SQL_DIR "sql"
#endif

using namespace backend;

namespace {

// The defaults quoted here are kept by hand; those set in main and in Config have to change along
// with them.
const char* kUsage =
    "usage: tallowind-backend [options]\n"
    "  --ephemeral               start a throw-away PostgreSQL cluster (default when --pg is absent)\n"
    "  --pg CONNINFO             use this database instead; the migrations run as its user, the\n"
    "                            gateway connects as the login role `authenticator` (a password\n"
    "                            comes from libpq's password file)\n"
    "  --port N                  gateway port on 127.0.0.1 (default: a free one)\n"
    "  --sql-dir DIR             migration files (default: the source tree's)\n"
    "  --confirm-email           sign-ups must confirm their address with an e-mailed code\n"
    "  --captcha-verify-url URL  captcha verification endpoint (default: no captcha check)\n"
    "  --google-token-url URL    token endpoint of the calendar service\n"
    "  --email-interval S        seconds between two mails to one address (default 60)\n"
    "  --signin-limit N          sign-in attempts per address and window (default 30)\n"
    "  --signin-window S         that window in seconds (default 300)\n"
    "  --otp-ttl S               lifetime of e-mailed codes (default 3600)\n"
    "  --jwt-expiry S            access token lifetime (default 3600)\n"
    "  --refresh-reuse S         grace for a refresh token used twice (default 10)\n"
    "  --sync-max-rows N         cloud rows per account (default 200000)\n"
    "  --sync-max-bytes N        ciphertext bytes per account (default 268435456)\n"
    "  --workers N               worker threads with a database connection each (default 8)\n"
    "  --max-body BYTES          largest request body (default 8388608); larger ones get 413\n"
    "  --max-uri BYTES           longest path and query (default 8192); longer ones get 414\n"
    "  --exit-with-parent        stop when the starting process dies (for test harnesses)\n"
    "  --info-file PATH          write url, keys and database address as JSON (mode 0600)\n"
    "Secrets come from the environment, never the command line: TALLOWIND_JWT_SECRET,\n"
    "TALLOWIND_ANON_KEY, TALLOWIND_SERVICE_KEY, TALLOWIND_CAPTCHA_SECRET and\n"
    "TALLOWIND_GOOGLE_CLIENTS ({\"desktop\": {\"id\": \"...\", \"secret\": \"...\"}}); missing keys are generated.\n";

// A variable that is set but empty counts as absent and gives the fallback.
std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

// Reads options and secrets, then brings up the database, the schema, the gateway and the server
// in that order, and waits for a signal to take them down. Returns 0 after an orderly stop, 1 when
// start-up fails and 2 for bad options or settings.
int main(int argc, char** argv) {
  Config config;
  std::string pg_conninfo, sql_dir = BACKEND_SQL_DIR, info_file;
  int port = 0, workers = 8;
  // 8 << 20 is 8388608, the figure in the usage text; it replaces the smaller default of
  // ServerOptions.
  long long max_body = 8LL << 20, max_uri = 8192;
  bool exit_with_parent = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument as the value and moves i past it: for --port 8080 at i = 1, i
    // becomes 2 and the loop goes on at 3.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "missing value for " << a << "\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    auto num = [&]() -> long long {
      std::string v = next();
      try {
        // stoll throws both for text that is no number and for one out of range; either ends the
        // program with 2.
        return std::stoll(v);
      } catch (...) {
        std::cerr << "not a number for " << a << ": " << v << "\n";
        std::exit(2);
      }
    };
    // An empty conninfo is what selects the throw-away cluster below, so of --ephemeral and --pg
    // the last one given wins.
    if (a == "--ephemeral") pg_conninfo.clear();
    else if (a == "--pg") pg_conninfo = next();
    else if (a == "--port") port = int(num());
    else if (a == "--sql-dir") sql_dir = next();
    else if (a == "--confirm-email") config.confirm_email = true;
    else if (a == "--captcha-verify-url") config.captcha_verify_url = next();
    else if (a == "--google-token-url") config.google_token_url = next();
    else if (a == "--email-interval") config.email_send_interval_s = int(num());
    else if (a == "--signin-limit") config.signin_limit = int(num());
    else if (a == "--signin-window") config.signin_window_s = int(num());
    else if (a == "--otp-ttl") config.otp_ttl_s = int(num());
    else if (a == "--refresh-reuse") config.refresh_reuse_s = int(num());
    else if (a == "--jwt-expiry") config.jwt_expiry_s = int(num());
    else if (a == "--sync-max-rows") config.sync_max_rows = num();
    else if (a == "--sync-max-bytes") config.sync_max_bytes = num();
    else if (a == "--workers") workers = int(num());
    else if (a == "--max-body") max_body = num();
    else if (a == "--max-uri") max_uri = num();
    else if (a == "--exit-with-parent") exit_with_parent = true;
    else if (a == "--info-file") info_file = next();
    else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "unknown option " << a << "\n" << kUsage;
      return 2;
    }
  }
  // Without the variable each start makes a new secret, and tokens signed with the earlier one no
  // longer verify.
  config.jwt_secret = env_or("TALLOWIND_JWT_SECRET", random_token(32));
  config.anon_key = env_or("TALLOWIND_ANON_KEY", "sb_publishable_" + random_token(18));
  config.service_key = env_or("TALLOWIND_SERVICE_KEY", "sb_secret_" + random_token(24));
  config.captcha_secret = env_or("TALLOWIND_CAPTCHA_SECRET", "");
  try {
    // An unset variable parses as an empty object and gives no clients. A client without an id or
    // a secret gets an empty string for it, while an entry that is no object throws and ends in
    // the message below.
    auto clients = nlohmann::json::parse(env_or("TALLOWIND_GOOGLE_CLIENTS", "{}"));
    for (auto& [name, c] : clients.items())
      config.google_clients[name] = OAuthClient{c.value("id", ""), c.value("secret", "")};
  } catch (...) {
    std::cerr << "TALLOWIND_GOOGLE_CLIENTS is not valid JSON\n";
    return 2;
  }

  // Signals are taken by this thread alone; every other thread starts with them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // This comes before the cluster and the server because threads inherit the mask of their
  // creator. A signal that arrives during start-up stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // The parent's death arrives as SIGTERM, already blocked above, so it leads to the same orderly
  // stop as any other signal.
  if (exit_with_parent) prctl(PR_SET_PDEATHSIG, SIGTERM);

  // Both are declared outside the try so that the catch block can still stop them.
  std::unique_ptr<EphemeralCluster> cluster;
  std::unique_ptr<HttpServer> server;
  try {
    if (pg_conninfo.empty()) {
      cluster = std::make_unique<EphemeralCluster>();
      cluster->start();
      pg_conninfo = cluster->conninfo();
    }
    Gateway gateway(config);
    {
      // This connection uses the conninfo's own user, while the workers log in under the pg_user
      // default of ServerOptions. The schema is loaded after the migrations so that the gateway
      // sees their result, and the block closes the connection before the server starts.
      Pg db(pg_conninfo);
      apply_migrations(db, sql_dir);
      gateway.load_schema(db);
    }
    ServerOptions options;
    options.port = port;
    options.workers = workers;
    options.max_body = size_t(max_body);
    options.max_target = size_t(max_uri);
    options.pg_conninfo = pg_conninfo;
    // The handler holds a reference to gateway, so the gateway has to outlive the worker threads.
    server = std::make_unique<HttpServer>(options, [&gateway](const Request& r, Worker& w) { return gateway.handle(r, w); });
    int bound = server->start();
    // Built from the port that start returns, because with port 0 it is not known earlier.
    std::string url = "http://127.0.0.1:" + std::to_string(bound);
    gateway.set_public_url(url);
    if (!info_file.empty()) {
      std::ofstream f(info_file, std::ios::trunc);
      // The mode is set once the file exists and before the keys are written into it. The stream
      // closes at the end of this block, so the file is complete when ready is printed.
      chmod(info_file.c_str(), 0600);
      f << nlohmann::json{{"url", url},
                          {"anon_key", config.anon_key},
                          {"service_key", config.service_key},
                          {"pg", pg_conninfo},
                          {"pg_data", cluster ? cluster->dir() + "/data" : ""}}
               .dump()
        << "\n";
    }
    // endl flushes, so a process reading this through a pipe sees ready at once.
    std::cout << "TALLOWIND_BACKEND_URL=" << url << "\n"
              << "TALLOWIND_BACKEND_KEY=" << config.anon_key << "\n"
              << "ready" << std::endl;
    int sig = 0;
    sigwait(&signals, &sig);
    // The server goes first: its workers finish the queued requests and still need the database.
    // It is destroyed here, while the gateway its handler refers to is alive.
    server->stop();
    server.reset();
    if (cluster) cluster->stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "tallowind-backend: " << e.what() << "\n";
    // stop is harmless on a server whose start failed half-way or was never called.
    if (server) server->stop();
    if (cluster) cluster->stop();
    return 1;
  }
}
