#pragma once
// Long GNU-style command-line flags ("--name", "--name value", "--name=value"). The engine
// registers its own; later parts of the game add theirs to the same parser, and --help lists
// them all in the order they were added.
#include <functional>
#include <string>
#include <vector>

namespace engine::runtime {

class Options {
 public:
  // A switch without a value.
  void Flag(std::string name, std::string help, std::function<void()> apply);
  void Flag(std::string name, std::string help, bool* target);
  // A flag with a value; `apply` returns false for a value it does not accept.
  void Value(std::string name, std::string metavar, std::string help, std::function<bool(const std::string&)> apply);

  // Parses argv[1..]. On a bad flag or value, returns false with a message in `error`.
  bool Parse(int argc, const char* const* argv, std::string& error);
  std::string Help(const std::string& program) const;

 private:
  struct Entry {
    std::string name;
    std::string metavar;  // empty for switches
    std::string help;
    std::function<void()> applyFlag;
    std::function<bool(const std::string&)> applyValue;
  };
  const Entry* Find(const std::string& name) const;
  std::vector<Entry> entries_;
};

// The flags every run understands.
struct EngineOptions {
  bool headless = false;
  double seconds = 0.0;  // 0: no limit
  long frames = 0;       // 0: no limit
  bool hasSeed = false;
  unsigned long long seed = 0;
  std::string dataDir;  // empty: the default folder
  std::string scene;    // empty: the game's first scene
  bool help = false;
};

void AddEngineOptions(Options& options, EngineOptions& values);

}  // namespace engine::runtime
