/*
 * Turns flag text into RenderOptions through parsers that return false for text they reject and
 * store a value only after all of it has passed, so a rejected value leaves the earlier one in
 * place.
 */
#include "engine/render/render_options.h"

#include <charconv>
#include <cmath>

namespace engine::render {

namespace {
bool ParseInt(std::string_view s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character it cannot use, so the end check is what refuses
  // "540px".
  return ec == std::errc() && ptr == s.data() + s.size();
}
}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0;
  int h = 0;
  // Only the first x splits the text, so "1x2x3" fails on its second half.
  if (!ParseInt(std::string_view(text).substr(0, x), w) || !ParseInt(std::string_view(text).substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

// The parsers keep a reference to `v`, so it must outlive any parsing done with `options`.
void AddRenderOptions(runtime::Options& options, RenderOptions& v) {
  options.Value("window", "WxH", "window size in pixels (default 540x960; also the screen size when headless)",
                [&v](const std::string& s) { return ParseWindowSize(s, v.width, v.height); });
  options.Value("screenshot", "FILE.png", "save a picture of the window as PNG (see --at)",
                [&v](const std::string& s) { return !s.empty() && (v.screenshot = s, true); });
  options.Value("at", "SECONDS", "when to take the screenshot, in seconds of game time (default 0)",
                [&v](const std::string& s) {
                  double d = 0;
                  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
                  // isfinite is needed because from_chars accepts "inf" and "nan" for a double.
                  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(d) && d >= 0 &&
                         (v.screenshotAt = d, true);
                });
  options.Flag("quit-after-screenshot", "quit once the screenshot is saved", &v.quitAfterScreenshot);
}

}  // namespace engine::render
