// The HTTP front over plain sockets: a request head too large for it is answered (414 or 431)
// and the connection ends cleanly at every size, the server keeps serving, and the heads of a
// kept-alive connection are found behind bodies of either framing and after body-less answers.
#include "http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace backend;
using nlohmann::json;

namespace {

class Client {
 public:
  explicit Client(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    timeval limit{30, 0};  // a bound on a wait that should end at once, never a pause
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { ::close(fd_); }
  bool send(const std::string& data) {
    for (size_t at = 0; ok_ && at < data.size();) {
      ssize_t n = ::send(fd_, data.data() + at, data.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += size_t(n);
    }
    return ok_;
  }
  // One answer: its status line and body ("" and the error when none came).
  std::pair<std::string, std::string> answer() {
    size_t end;
    while ((end = buf_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return {"", "no answer: " + std::string(std::strerror(errno))};
    std::string head = buf_.substr(0, end);
    size_t length = 0;
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
      std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
      if (strncasecmp(line.c_str(), "content-length:", 15) == 0) length = std::stoul(line.substr(15));
    }
    while (buf_.size() < end + 4 + length)
      if (!fill()) return {"", "cut answer"};
    std::string body = buf_.substr(end + 4, length);
    buf_.erase(0, end + 4 + length);
    return {head.substr(0, head.find("\r\n")), body};
  }
  // After the last answer: the server ends the connection with a FIN, not a reset.
  std::string end() {
    ::shutdown(fd_, SHUT_WR);
    char c;
    ssize_t n = ::recv(fd_, &c, 1, 0);
    return n == 0 ? "closed" : n > 0 ? "more data" : std::strerror(errno);
  }

 private:
  bool fill() {
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buf_.append(chunk, size_t(n));
    return true;
  }
  int fd_;
  bool ok_ = false;
  std::string buf_;
};

struct Echo {
  HttpServer server{[] {
                      ServerOptions o;
                      o.workers = 1;
                      return o;
                    }(),
                    [](const Request& r, Worker&) {
                      if (r.path == "/empty-204") return Response::empty(204);
                      if (r.path == "/empty-201") return Response::empty(201);
                      return Response::json(200, {{"method", r.method}, {"path", r.path}, {"body", r.body}});
                    }};
  int port = server.start();
};

std::string get(const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: gateway\r\n" + headers + "\r\n";
}

}  // namespace

TEST(HttpFront, OversizedHeadsAreAnsweredAtEverySizeAndTheServerGoesOn) {
  Echo echo;
  auto many = [](size_t total) {
    std::string h;
    for (int i = 0; h.size() < total; i++) h += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'f') + "\r\n";
    return h;
  };
  struct Case {
    std::string name, request, status, code;
  } cases[] = {
      // within what libsoup reads: the gateway's own limit answers, and the connection goes on
      {"request line of 16 KiB", get("/rest/v1/x?q=" + std::string(16 << 10, 'a')), "HTTP/1.1 414 Request-URI Too Long", "PGRST414"},
      // past it: the guard answers, and ends the connection
      {"request line of 64 KiB", get("/rest/v1/x?q=" + std::string(64 << 10, 'a')), "HTTP/1.1 414 Request-URI Too Long", "PGRST414"},
      {"request line of 1 MiB", get("/rest/v1/x?q=" + std::string(1 << 20, 'a')), "HTTP/1.1 414 Request-URI Too Long", "PGRST414"},
      {"header of 40 KiB", get("/x", "X-Big: " + std::string(40 << 10, 'b') + "\r\n"), "HTTP/1.1 431 Request Header Fields Too Large", "PGRST431"},
      {"header of 1 MiB", get("/x", "X-Big: " + std::string(1 << 20, 'b') + "\r\n"), "HTTP/1.1 431 Request Header Fields Too Large", "PGRST431"},
      {"headers of 64 KiB", get("/x", many(64 << 10)), "HTTP/1.1 431 Request Header Fields Too Large", "PGRST431"},
      {"head without its end", "GET /x HTTP/1.1\r\nX-Big: " + std::string(100 << 10, 'b'), "HTTP/1.1 431 Request Header Fields Too Large", "PGRST431"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client(echo.port);
    ASSERT_TRUE(client.send(c.request));
    auto [status, body] = client.answer();
    EXPECT_EQ(status, c.status) << body;
    if (!status.empty()) EXPECT_EQ(json::parse(body, nullptr, false).value("code", ""), c.code);
    if (c.request.size() < (32 << 10)) {
      ASSERT_TRUE(client.send(get("/again")));
      EXPECT_EQ(client.answer().first, "HTTP/1.1 200 OK");
    } else {
      EXPECT_EQ(client.end(), "closed");
    }
    // and the next client is served as ever
    Client next(echo.port);
    ASSERT_TRUE(next.send(get("/after")));
    EXPECT_EQ(next.answer().first, "HTTP/1.1 200 OK");
  }
}

TEST(HttpFront, HeadsOfAKeptConnectionAreFoundBehindEitherBodyFraming) {
  Echo echo;
  Client client(echo.port);
  const std::string tricky = "a\r\n\r\nGET /not-a-request HTTP/1.1\r\nX: " + std::string(40 << 10, 'y') + "\r\n\r\n";
  ASSERT_TRUE(client.send("POST /one HTTP/1.1\r\nHost: gateway\r\nContent-Type: text/plain\r\nContent-Length: " +
                          std::to_string(tricky.size()) + "\r\n\r\n" + tricky));
  auto one = client.answer();
  EXPECT_EQ(one.first, "HTTP/1.1 200 OK");
  EXPECT_EQ(json::parse(one.second).value("body", ""), tricky);

  // chunked, with a chunk extension and a trailer; chunks that look like heads are body
  auto chunk = [](const std::string& data, const std::string& extension = "") {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", data.size());
    return size + extension + "\r\n" + data + "\r\n";
  };
  ASSERT_TRUE(client.send("POST /two HTTP/1.1\r\nHost: gateway\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk("ab\r\n\r", ";x=1") +
                          chunk(tricky) + "0\r\nX-Trailer: t\r\n\r\n"));
  auto two = client.answer();
  EXPECT_EQ(two.first, "HTTP/1.1 200 OK");
  EXPECT_EQ(json::parse(two.second).value("body", ""), "ab\r\n\r" + tricky);

  // answers without a body keep the connection too
  ASSERT_TRUE(client.send(get("/empty-204")));
  EXPECT_EQ(client.answer().first, "HTTP/1.1 204 No Content");
  ASSERT_TRUE(client.send(get("/empty-201")));
  EXPECT_EQ(client.answer().first, "HTTP/1.1 201 Created");
  ASSERT_TRUE(client.send(get("/three")));
  auto three = client.answer();
  EXPECT_EQ(json::parse(three.second).value("path", ""), "/three");
  // an oversized head later on the same connection is answered too
  ASSERT_TRUE(client.send(get("/four", "X-Big: " + std::string(80 << 10, 'b') + "\r\n")));
  EXPECT_EQ(client.answer().first, "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_EQ(client.end(), "closed");
}
