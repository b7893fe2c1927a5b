#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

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

// Layers composited through a software rasterizer cost more than drawing the page without them; a real
// GPU keeps them, whatever its driver's string says besides (LLVM shader compilers, virtual GPUs).
TEST(GpuCompositing, OffForSoftwareRenderersAndKeptForGpus) {
  struct Case { const char* env; std::optional<std::string_view> renderer; bool gpu; };
  const Case cases[] = {
      {nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {nullptr, "softpipe", false},
      {nullptr, "Software Rasterizer", false},
      {nullptr, "Mesa X11 swrast", false},
      {nullptr, "SwiftShader Device (Subzero) (0x0000C0DE)", false},
      {nullptr, "zink (llvmpipe (LLVM 15.0.6, 256 bits))", false},
      {nullptr, "D3D12 (Microsoft Basic Render Driver)", false},
      {nullptr, "LLVMPIPE", false},
      {nullptr, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
      {nullptr, "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", true},
      {nullptr, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
      {nullptr, "virgl (Intel(R) Iris(R) Xe Graphics)", true},
      {nullptr, "Mali-G52 (Panfrost)", true},
      // Nothing learnt: the view keeps WebKit's own choice.
      {nullptr, std::nullopt, true},
      {nullptr, "", true},
      // Mesa's own switch to software drawing, read as Mesa reads it.
      {"1", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"true", std::nullopt, false},
      {"yes", std::nullopt, false},
      {"0", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
      {"false", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
      {"", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
      {"0", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(composite_on_gpu(c.env, c.renderer), c.gpu)
        << "LIBGL_ALWAYS_SOFTWARE=" << (c.env ? c.env : "(unset)") << " renderer=" << c.renderer.value_or("(none)");
}

}  // namespace
}  // namespace tallowind::shell
