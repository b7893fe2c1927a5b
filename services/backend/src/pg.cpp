/*
 * Keeps one libpq connection usable and turns its results and failures into values that callers
 * can test. The three exec methods start with ensure, which reuses the open connection or calls
 * connect, and then make an attempt whose failure error_of sorts into SQL errors and lost
 * connections. exec and exec_pipeline try again on a fresh connection only for the lost kind and
 * only when no transaction was open; exec_script makes one attempt.
 */
#include "pg.hpp"

#include <poll.h>

#include <cstdlib>

namespace backend {

// The count arrives as text: an UPDATE of three rows gives "3", while a command without a count,
// such as BEGIN, gives an empty string and so 0.
long PgResult::affected() const {
  if (!r_) return 0;
  const char* s = PQcmdTuples(r_.get());
  return s && *s ? std::atol(s) : 0;
}

Pg::~Pg() {
  if (conn_) PQfinish(conn_);
}

void Pg::drop() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

bool Pg::connect(PgError& err) {
  drop();
  if (user_.empty()) {
    conn_ = PQconnectdb(conninfo_.c_str());
  } else {
    // later keywords override those of the expanded connection string
    const char* keys[] = {"dbname", "user", "application_name", nullptr};
    const char* values[] = {conninfo_.c_str(), user_.c_str(), "tallowind-gateway", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
  }
  // libpq hands back an object even when connecting fails, so drop must still free it; conn_ is
  // null whenever connect returns false.
  if (PQstatus(conn_) != CONNECTION_OK) {
    err = PgError{"", "database unavailable", "", "", true};
    drop();
    return false;
  }
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // Results are read as text, so fixing the time zone, bytea and date formats keeps values
  // independent of the server's defaults. PQexec stops at the first failing SET and returns that
  // result, so one check covers the list.
  PGresult* r = PQexec(conn_,
                       "SET TimeZone = 'UTC'; SET bytea_output = 'hex'; SET DateStyle = 'ISO';"
                       "SET statement_timeout = '30s'; SET lock_timeout = '20s'");
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!ok) {
    err = PgError{"", "database session setup failed", "", "", true};
    drop();
    return false;
  }
  return true;
}

// An idle connection has nothing to read; input there is the server's goodbye (a termination
// notice, then the end of the stream), seen without a round trip.
bool Pg::closed_by_server() {
  pollfd p{PQsocket(conn_), POLLIN, 0};
  if (p.fd < 0) return true;
  if (poll(&p, 1, 0) <= 0) return false;
  if (!PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK) return true;
  p.revents = 0;
  // A mere notice has now been consumed, but a socket at the end of its stream stays readable, so
  // a second hit means closed.
  return poll(&p, 1, 0) > 0;
}

// The closed-socket probe runs only when idle: replacing the connection in mid-transaction would
// drop the earlier statements without an error.
bool Pg::ensure(PgError& err) {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK &&
      (PQtransactionStatus(conn_) != PQTRANS_IDLE || !closed_by_server()))
    return true;
  return connect(err);
}

namespace {
// A null r leaves every field empty and so counts as a lost connection. The prefix test catches
// the whole 08 class, for example 08006; a lost connection gets a generic message while sqlstate
// keeps the server's code.
PgError error_of(PGconn* conn, PGresult* r) {
  PgError e;
  auto field = [&](int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return std::string(v ? v : "");
  };
  e.sqlstate = field(PG_DIAG_SQLSTATE);
  e.message = field(PG_DIAG_MESSAGE_PRIMARY);
  e.detail = field(PG_DIAG_MESSAGE_DETAIL);
  e.hint = field(PG_DIAG_MESSAGE_HINT);
  if (PQstatus(conn) != CONNECTION_OK || e.sqlstate.rfind("08", 0) == 0 || e.sqlstate == "57P01" ||
      e.sqlstate == "57P02" || e.sqlstate == "57P03" || (e.sqlstate.empty() && e.message.empty())) {
    e.connection = true;
    e.message = "database unavailable";
  }
  return e;
}
}  // namespace

bool Pg::exec_once(const std::string& sql, const std::vector<Param>& params, PgResult& out, PgError& err) {
  std::vector<const char*> values;
  values.reserve(params.size());
  // The pointers borrow from params; an empty optional becomes a null pointer, which libpq sends
  // as SQL NULL.
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  PGresult* r = PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
  ExecStatusType st = PQresultStatus(r);
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
    out = PgResult(r);
    return true;
  }
  err = error_of(conn_, r);
  PQclear(r);
  return false;
}

PgOutcome<PgResult> Pg::exec(const std::string& sql, const std::vector<Param>& params) {
  PgResult out;
  PgError err;
  if (!ensure(err)) return err;
  // Noted before sending, because a broken connection no longer tells whether a transaction was
  // open.
  bool idle = PQtransactionStatus(conn_) == PQTRANS_IDLE;
  if (exec_once(sql, params, out, err)) return out;
  if (!err.connection || !idle) return err;
  if (connect(err) && exec_once(sql, params, out, err)) return out;
  return err;
}

// Leaves pipeline mode; a connection that cannot leave it is closed and reopened on next use.
void Pg::drop_pipeline() {
  if (conn_ && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF && !PQexitPipelineMode(conn_)) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
}

bool Pg::pipeline_once(const std::vector<Stmt>& stmts, std::vector<PgResult>& out, PgError& err, bool& answered) {
  answered = false;
  out.assign(stmts.size(), PgResult());
  // error_of reads conn_, so it runs before drop_pipeline, which may close it.
  auto lost = [&] {
    err = error_of(conn_, nullptr);
    err.connection = true;
    err.message = "database unavailable";
    drop_pipeline();
    return false;
  };
  if (!PQenterPipelineMode(conn_)) return lost();
  for (const auto& st : stmts) {
    std::vector<const char*> values;
    for (const auto& p : st.params) values.push_back(p ? p->c_str() : nullptr);
    if (!PQsendQueryParams(conn_, st.sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
      return lost();
  }
  if (!PQpipelineSync(conn_)) return lost();
  bool ok = true;
  for (size_t i = 0; i < stmts.size(); ++i) {
    PGresult* r = PQgetResult(conn_);
    if (!r) return lost();
    ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
      answered = true;
      out[i] = PgResult(r);
    } else {
      // ok is still true only at the first failure. If statement 2 of 4 fails, 3 and 4 come back
      // as aborted and leave its error in place.
      if (st != PGRES_PIPELINE_ABORTED && ok) err = error_of(conn_, r);
      if (!err.connection) answered = true;
      ok = false;
      PQclear(r);
    }
    // each statement's results end with a null result
    while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  }
  PGresult* sync = PQgetResult(conn_);
  bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  if (sync) PQclear(sync);
  if (!synced) {
    bool was_answered = answered;
    lost();
    answered = was_answered;
    return false;
  }
  drop_pipeline();
  return ok;
}

PgOutcome<std::vector<PgResult>> Pg::exec_pipeline(const std::vector<Stmt>& stmts) {
  std::vector<PgResult> out;
  PgError err;
  if (!ensure(err)) return err;
  bool idle = PQtransactionStatus(conn_) == PQTRANS_IDLE;
  bool answered = false;
  if (pipeline_once(stmts, out, err, answered)) return out;
  // only when the server answered none of the statements: then none of them took effect
  if (!err.connection || !idle || answered) return err;
  if (connect(err) && pipeline_once(stmts, out, err, answered)) return out;
  return err;
}

PgOutcome<PgResult> Pg::exec_script(const std::string& sql) {
  PgError err;
  if (!ensure(err)) return err;
  // PQexec runs several statements from one string and returns the last result, or the first
  // error, after which the rest are skipped. A file holding only comments gives PGRES_EMPTY_QUERY
  // and succeeds.
  PGresult* r = PQexec(conn_, sql.c_str());
  ExecStatusType st = PQresultStatus(r);
  bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
  if (!ok) err = error_of(conn_, r);
  PQclear(r);
  if (!ok) return err;
  return PgResult();
}

// A failed transaction waiting for ROLLBACK also counts; no connection gives false.
bool Pg::in_transaction() const {
  return conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

}  // namespace backend
