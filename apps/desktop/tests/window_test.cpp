#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "shell/window.hpp"

namespace tallowind::shell {
namespace {

TEST(PinchScript, NumbersAreWrittenInTheCLocaleAndStayFinite) {
  // A user's locale with a decimal comma must not turn 1.5 into "1,5" (two arguments in the script).
  const char* had = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = had ? had : "C";
  bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  std::string s = pinch_script("gesturechange", 1.5, 120.25, 80.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(s.find("e.scale = 1.5;"), std::string::npos) << s << (comma ? "" : " (no comma locale here)");
  EXPECT_NE(s.find("elementFromPoint(120.25, 80.5)"), std::string::npos) << s;
  EXPECT_NE(s.find("new Event('gesturechange'"), std::string::npos) << s;

  struct Case { double scale, x, y; const char* want; };
  for (const Case& c : {Case{NAN, 1, 2, "e.scale = 1;"}, Case{INFINITY, 1, 2, "e.scale = 1;"},
                        Case{-2, 1, 2, "e.scale = 1;"}, Case{0, 1, 2, "e.scale = 1;"},
                        Case{0.5, NAN, INFINITY, "elementFromPoint(0, 0)"}}) {
    std::string got = pinch_script("gesturechange", c.scale, c.x, c.y);
    EXPECT_NE(got.find(c.want), std::string::npos) << got;
    EXPECT_EQ(got.find("nan"), std::string::npos) << got;
    EXPECT_EQ(got.find("inf"), std::string::npos) << got;
  }
}

}  // namespace
}  // namespace tallowind::shell
