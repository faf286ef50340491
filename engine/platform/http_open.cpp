// What every build shares of HTTP: which addresses are fetched and opened, and the opener.
#include <algorithm>
#include <cctype>

#include "engine/platform/http.h"
#include "engine/platform/log.h"

namespace engine::platform {

namespace detail {

bool HasScheme(const std::string& url, std::initializer_list<const char*> schemes) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* s : schemes) {
    if (lower.rfind(s, 0) == 0 && lower.size() > std::char_traits<char>::length(s)) return true;
  }
  return false;
}

}  // namespace detail

namespace {

std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener = detail::SystemOpenUrl;
  return opener;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
  // One such character anywhere refuses the address, so a space has to arrive as %20.
  if (url.find_first_of(" \t\r\n\"'`<>\\") != std::string::npos) return false;
  return detail::HasScheme(url, {"http://", "https://", "market://", "itms-apps://"});
}

bool OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    log::Failure("OpenUrl", "refused to open '" + url + "'");
    return false;
  }
  return Opener()(url);
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
  // An empty function puts the system opener back, so OpenUrl can call Opener() without testing
  // it.
  Opener() = opener ? std::move(opener) : std::function<bool(const std::string&)>(detail::SystemOpenUrl);
}

}  // namespace engine::platform
