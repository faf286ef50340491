/*
 * Matches command-line words against a list of registered flags and runs the handler of each match
 * at once, left to right. An entry holds either a switch handler or a value handler, and the help
 * text is built from the same list. Registration therefore has to come before parsing. The
 * engine's own handlers check a value, then write it into an EngineOptions.
 */
#include "engine/runtime/options.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace engine::runtime {

void Options::Flag(std::string name, std::string help, std::function<void()> apply) {
  entries_.push_back({std::move(name), "", std::move(help), std::move(apply), nullptr});
}

void Options::Flag(std::string name, std::string help, bool* target) {
  Flag(std::move(name), std::move(help), [target] { *target = true; });
}

// An empty metavar marks a switch to Parse, so a flag with a value needs a non-empty one.
void Options::Value(std::string name, std::string metavar, std::string help,
                    std::function<bool(const std::string&)> apply) {
  entries_.push_back({std::move(name), std::move(metavar), std::move(help), nullptr, std::move(apply)});
}

// The first match wins for a name registered twice. The pointer refers into entries_ and holds
// until the next registration.
const Options::Entry* Options::Find(const std::string& name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// Handlers run as their flags are met, so on failure those before the bad argument have already
// taken effect.
bool Options::Parse(int argc, const char* const* argv, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      error = fmt::format("unexpected argument '{}'", arg);
      return false;
    }
    std::string name = arg.substr(2);
    std::string value;
    bool hasInlineValue = false;
    // Splits at the first '=', so "--scene=a=b" gives the name "scene" and the value "a=b".
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasInlineValue = true;
    }
    const Entry* e = Find(name);
    if (e == nullptr) {
      error = fmt::format("unknown flag '--{}' (see --help)", name);
      return false;
    }
    if (e->metavar.empty()) {
      if (hasInlineValue) {
        error = fmt::format("'--{}' takes no value", name);
        return false;
      }
      e->applyFlag();
      continue;
    }
    if (!hasInlineValue) {
      if (i + 1 >= argc) {
        error = fmt::format("'--{}' needs a value ({})", name, e->metavar);
        return false;
      }
      // The next word is taken whatever it looks like; the increment keeps the loop from reading
      // it again as a flag.
      value = argv[++i];
    }
    if (!e->applyValue(value)) {
      error = fmt::format("bad value '{}' for '--{}' ({})", value, name, e->metavar);
      return false;
    }
  }
  return true;
}

std::string Options::Help(const std::string& program) const {
  std::string out = fmt::format("usage: {} [flags]\n\n", program);
  for (const auto& e : entries_) {
    std::string left = "--" + e.name + (e.metavar.empty() ? "" : " " + e.metavar);
    out += fmt::format("  {:<26} {}\n", left, e.help);
  }
  return out;
}

namespace {

// The whole text must be the number: "12x" stops at the x, short of the end, and an empty text is
// an error too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The handlers keep a reference to `v`, which must outlive their use in Parse.
void AddEngineOptions(Options& options, EngineOptions& v) {
  options.Flag("help", "show this list and exit", &v.help);
  options.Flag("headless", "run without window or sound, at fixed 1/60 s frames", &v.headless);
  options.Value("seconds", "S", "run S seconds of game time, then quit", [&v](const std::string& s) {
    double d = 0;
    // from_chars also reads "inf" and "nan", hence isfinite. The comma gives true after the
    // assignment; a stored 0 alone would count as a rejection.
    return ParseNumber(s, d) && std::isfinite(d) && d >= 0 && (v.seconds = d, true);
  });
  options.Value("frames", "N", "run N frames, then quit", [&v](const std::string& s) {
    long n = 0;
    return ParseNumber(s, n) && n >= 0 && (v.frames = n, true);
  });
  options.Value("seed", "N", "seed the random source, for a run that repeats exactly", [&v](const std::string& s) {
    unsigned long long n = 0;
    return ParseNumber(s, n) && (v.seed = n, v.hasSeed = true, true);
  });
  options.Value("data-dir", "DIR", "keep preferences and logs in DIR",
                [&v](const std::string& s) { return !s.empty() && (v.dataDir = s, true); });
  options.Value("scene", "NAME", "start in the scene NAME",
                [&v](const std::string& s) { return !s.empty() && (v.scene = s, true); });
}

}  // namespace engine::runtime
