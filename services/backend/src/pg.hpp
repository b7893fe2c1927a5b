// One libpq connection with reconnect, used by one worker thread at a time.
#pragma once
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace backend {

using Param = std::optional<std::string>;

struct PgError {
  std::string sqlstate;  // empty for a connection failure
  std::string message;
  std::string detail;
  std::string hint;
  bool connection = false;
};

class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* r) : r_(r, PQclear) {}
  int rows() const { return r_ ? PQntuples(r_.get()) : 0; }
  int cols() const { return r_ ? PQnfields(r_.get()) : 0; }
  bool null(int row, int col) const { return PQgetisnull(r_.get(), row, col); }
  std::string get(int row, int col) const { return PQgetvalue(r_.get(), row, col); }
  std::string name(int col) const { return PQfname(r_.get(), col); }
  long affected() const;

 private:
  std::shared_ptr<PGresult> r_;
};

// A statement's outcome: its value, or the error that stopped it.
template <class T>
class [[nodiscard]] PgOutcome {
 public:
  PgOutcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  PgOutcome(PgError err) : v_(std::in_place_index<1>, std::move(err)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const PgError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, PgError> v_;
};

class Pg {
 public:
  // `user`, when given, replaces the connection's role (the gateway's login role).
  explicit Pg(std::string conninfo, std::string user = "") : conninfo_(std::move(conninfo)), user_(std::move(user)) {}
  ~Pg();
  Pg(const Pg&) = delete;
  Pg& operator=(const Pg&) = delete;

  // Runs one statement. A connection that the server has closed (a restart, a terminated
  // backend) is replaced before the statement is sent; a statement that still meets a dead
  // connection, outside a transaction and before any answer, runs once more on a fresh one.
  PgOutcome<PgResult> exec(const std::string& sql, const std::vector<Param>& params = {});
  // Sends the statements in one pipeline (one round trip) and reads every result. After the
  // first error the server skips the rest; the outcome is that error.
  struct Stmt {
    std::string sql;
    std::vector<Param> params;
  };
  PgOutcome<std::vector<PgResult>> exec_pipeline(const std::vector<Stmt>& stmts);
  // Multi-statement script without parameters (migrations); no rows.
  PgOutcome<PgResult> exec_script(const std::string& sql);
  bool in_transaction() const;

 private:
  bool ensure(PgError& err);
  bool connect(PgError& err);
  bool closed_by_server();
  void drop();
  void drop_pipeline();
  bool exec_once(const std::string& sql, const std::vector<Param>& params, PgResult& out, PgError& err);
  bool pipeline_once(const std::vector<Stmt>& stmts, std::vector<PgResult>& out, PgError& err, bool& answered);
  std::string conninfo_;
  std::string user_;
  PGconn* conn_ = nullptr;
};

}  // namespace backend
