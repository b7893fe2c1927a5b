// Pure pieces of the gateway: tokens, the REST query language, encodings.
#include "jwt.hpp"
#include "rest_query.hpp"
#include "util.hpp"

#include <gtest/gtest.h>

using namespace backend;
using nlohmann::json;

// The current time is an argument, so expiry is tested without a clock: with exp 2000 the token
// still passes at 1999, and the next test shows it refused at 2000.
TEST(Jwt, SignedTokenVerifiesAndCarriesClaims) {
  json claims = {{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}};
  std::string t = jwt::sign(claims, "secret");
  auto v = jwt::verify(t, "secret", 1999);
  ASSERT_TRUE(std::holds_alternative<json>(v));
  EXPECT_EQ(std::get<json>(v)["sub"], "u1");
}

TEST(Jwt, RefusesWrongSecretExpiryTamperingAndOtherAlgorithms) {
  std::string t = jwt::sign({{"sub", "u1"}, {"exp", 2000}}, "secret");
  struct Case {
    std::string token, secret;
    int64_t now;
    std::string reason;
  } cases[] = {
      {t, "other", 1000, "invalid signature"},
      {t, "secret", 2000, "token is expired"},
      {t.substr(0, t.rfind('.')) + ".", "secret", 1000, "invalid signature"},
      {base64url_encode(R"({"alg":"none"})") + "." + base64url_encode(R"({"sub":"x","exp":9999})") + ".", "secret",
       1000, "unsupported algorithm"},
      {base64url_encode(R"({"alg":"HS256"})") + "." + base64url_encode(R"({"sub":"x"})") + ".", "secret", 1000,
       "invalid signature"},
      {"a.b", "secret", 1000, "malformed token"},
      {"a.b.c.d", "secret", 1000, "malformed token"},
      {"!!.??.**", "secret", 1000, "malformed token"},
  };
  for (const auto& c : cases) {
    auto v = jwt::verify(c.token, c.secret, c.now);
    // ASSERT leaves the test here when verify accepts a token; going on to std::get for the other
    // alternative would throw.
    ASSERT_TRUE(std::holds_alternative<jwt::Invalid>(v)) << c.token;
    EXPECT_EQ(std::get<jwt::Invalid>(v).reason, c.reason) << c.token;
  }
  // a changed payload with the old signature
  std::string payload = base64url_encode(R"({"sub":"admin","exp":2000})");
  // The part taken from rfind starts with the last dot, so the separator before the old signature
  // comes along with it.
  std::string forged = t.substr(0, t.find('.')) + "." + payload + t.substr(t.rfind('.'));
  EXPECT_TRUE(std::holds_alternative<jwt::Invalid>(jwt::verify(forged, "secret", 1000)));
  // a token without expiry is refused even when correctly signed
  EXPECT_TRUE(std::holds_alternative<jwt::Invalid>(jwt::verify(jwt::sign({{"sub", "x"}}, "secret"), "secret", 1000)));
}

TEST(Encoding, Base64UrlRoundTripsAndRejectsJunk) {
  // Lengths 0 to 4 cover each remainder of division by 3. The explicit length 3 keeps the leading
  // zero byte, where a plain C string would end up empty.
  for (std::string s : std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x10", 3)})
    EXPECT_EQ(base64url_decode(base64url_encode(s)).value(), s);
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(base64url_decode("a").has_value());
  // '+' belongs to the standard base64 alphabet; the URL form uses '-' in its place.
  EXPECT_FALSE(base64url_decode("ab+c").has_value());
  // 'Z' is 011001 and 'h' is 100001: the first eight bits give "f" and 0001 is left over.
  // Accepting it would let two texts decode to the same bytes.
  EXPECT_FALSE(base64url_decode("Zh").has_value());  // non-zero padding bits
  EXPECT_EQ(hex_encode(std::string("\xab\x01", 2)), "ab01");
}

TEST(Encoding, TimesAreCanonicalMilliseconds) {
  EXPECT_EQ(iso_time_millis(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_time_millis(1714557600123), "2024-05-01T10:00:00.123Z");
  // Times before 1970 must round down to the earlier second; plain truncating division would give
  // second 0 and -1 ms.
  EXPECT_EQ(iso_time_millis(-1), "1969-12-31T23:59:59.999Z");
}

TEST(Passwords, HashVerifiesOnlyTheSamePassword) {
  std::string h = hash_password("secret-1", 1000);
  EXPECT_TRUE(verify_password("secret-1", h));
  EXPECT_FALSE(verify_password("secret-2", h));
  EXPECT_NE(h, hash_password("secret-1", 1000)) << "salted";
  EXPECT_FALSE(verify_password("secret-1", "garbage"));
  EXPECT_FALSE(verify_password("secret-1", "pbkdf2-sha256$0$AA$AA"));
}

// The output is random, so one draw proves little. If leading zeros were dropped, about one draw
// in ten would be short, and fifty draws would very likely show it.
TEST(Codes, DigitsOnlyOfTheAskedLength) {
  for (int i = 0; i < 50; ++i) {
    std::string c = random_digits(8);
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c.find_first_not_of("0123456789"), std::string::npos);
  }
}

TEST(QueryString, NamesMatchWholeAndValuesAreDecoded) {
  auto q = parse_query("xgrant_type=refresh_token&grant_type=password&myscope=others&scope=loc%61l&flag&&a+b=%2B1+2"
                       "&grant_type=later&bad=%zz%4");
  EXPECT_EQ(query_value(q, "grant_type"), "password") << "the first pair of that very name";
  EXPECT_EQ(query_value(q, "scope"), "local");
  EXPECT_EQ(query_value(q, "flag"), "");
  // '+' has to become a space without touching the plus that comes from %2B; decoding %2B first
  // would give " 1 2".
  EXPECT_EQ(query_value(q, "a b"), "+1 2");
  EXPECT_EQ(query_value(q, "bad"), "%zz%4") << "broken escapes stay as they are";
  EXPECT_EQ(query_value(q, "type"), std::nullopt);
  // Both grant_type pairs count, while the empty piece between the two ampersands does not.
  EXPECT_EQ(q.size(), 8u);
  EXPECT_TRUE(parse_query("").empty());
}

namespace {
const std::set<std::string> kCols = {"seq", "id", "table_name", "deleted_at", "updated_at"};

// ADD_FAILURE records the message but does not return, so after a parse error std::get throws and
// ends the test.
rest::Query ok(const std::string& q) {
  auto r = rest::parse(q, kCols);
  if (auto* e = std::get_if<rest::ParseError>(&r)) ADD_FAILURE() << q << ": " << e->message;
  return std::get<rest::Query>(r);
}
}  // namespace

TEST(RestQuery, ParsesWhatTheClientSends) {
  auto q = ok("select=*&seq=gt.41&order=seq.asc&limit=500");
  // "*" leaves the list empty, so an empty select stands for all columns.
  EXPECT_TRUE(q.select.empty());
  ASSERT_EQ(q.filters.size(), 1u);
  EXPECT_EQ(q.filters[0].op, "gt");
  EXPECT_EQ(q.filters[0].values, std::vector<std::string>{"41"});
  ASSERT_EQ(q.order.size(), 1u);
  EXPECT_FALSE(q.order[0].desc);
  EXPECT_EQ(q.limit, 500);

  // The escaped filter decodes to in.(1,2,"a,b"), where the quotes keep the second comma inside
  // one value.
  q = ok("select=id,table_name&seq=in.%281%2C2%2C%22a%2Cb%22%29&deleted_at=is.null&id=not.eq.x.y&order=seq.desc.nullslast");
  EXPECT_EQ(q.select, (std::vector<std::string>{"id", "table_name"}));
  EXPECT_EQ(q.filters[0].values, (std::vector<std::string>{"1", "2", "a,b"}));
  EXPECT_EQ(q.filters[1].op, "is");
  EXPECT_TRUE(q.filters[2].negate);
  EXPECT_EQ(q.filters[2].values[0], "x.y") << "dots after the operator belong to the value";
  EXPECT_TRUE(q.order[0].desc);
  EXPECT_EQ(q.order[0].nulls_first, false);
}

TEST(RestQuery, RefusesUnknownNamesAndMalformedFilters) {
  for (std::string q : {"select=password", "evil=eq.1", "id=like.a%25", "id=eq", "seq=in.1,2", "deleted_at=is.maybe",
                        "limit=-1", "limit=ten", "order=seq.sideways", "order=nope.asc",
                        "or=(id.eq.1,id.eq.2)", "%22id%22%22%3B%20drop%20table%20x%3B--=eq.1"}) {
    EXPECT_TRUE(std::holds_alternative<rest::ParseError>(rest::parse(q, kCols))) << q;
  }
}

TEST(RestQuery, ValuesOnlyTravelAsParameters) {
  // IS NULL uses up no parameter number, and the empty list becomes FALSE because SQL has no valid
  // form for IN ().
  auto q = ok("id=eq.x'%20OR%20'1'='1&seq=in.(1,2)&deleted_at=not.is.null&table_name=in.()");
  std::vector<std::optional<std::string>> params;
  auto where = rest::build_where(q, params);
  EXPECT_EQ(where.sql, "WHERE \"id\" = $1 AND \"seq\" IN ($2, $3) AND NOT (\"deleted_at\" IS NULL) AND FALSE");
  EXPECT_EQ(params[0].value(), "x' OR '1'='1");
  // The second argument is a ceiling: the requested 5000 comes out as 1000.
  EXPECT_EQ(rest::build_order_limit(ok("order=seq.desc&limit=5000&offset=10"), 1000),
            " ORDER BY \"seq\" DESC LIMIT 1000 OFFSET 10");
  EXPECT_EQ(rest::quote_ident("a\"b"), "\"a\"\"b\"");
}
