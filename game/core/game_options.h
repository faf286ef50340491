#pragma once
// Run-wide switches the command line sets, provided to the world as a service.
#include <string>

namespace engine::runtime {
class Options;
}

namespace engine::core {
class World;
}

namespace game {

inline constexpr const char* kAppVersion = "1.0.0";

struct GameOptions {
  // The choices a person would make (the first session's character, the home screen's play
  // button) are made by the autoplay policy.
  bool autoplay = false;
  // Nobody can press anything (a headless run): the first session's character choice is made
  // by the autoplay policy even without --autoplay, so a run always reaches its first match.
  bool noPlayer = false;

  // A development build: analytics events stay local (user properties and attribution still go).
  bool devBuild = false;
  // The developer panel in the settings and the developer overrides.
  bool cheats = false;
  // How the local ad network fills: "always", "never" or "flaky"; empty keeps the deployment
  // settings' fill rate.
  std::string ads;
  // What the game takes the device's connection to be: "online" or "offline"; empty asks the
  // device's network interfaces (a host without one would hold every match behind the notice).
  std::string network;
  // Where the remote values come from (a JSON file or an http(s) address) instead of the
  // deployment settings' source; empty keeps theirs. Lets a run try remote switches.
  std::string remoteConfig;

  bool answersChoices() const { return autoplay || noPlayer; }
};

// The run's options, set from the command line. The loading scene provides them to its world
// unless a test provided its own.
GameOptions& RunOptions();
// Gives a scene's world the run's options (unless a test provided its own).
void ProvideRunOptions(engine::core::World& world);

// Adds --autoplay, --dev-build, --cheats, --ads, --network, --remote-config and --language to the command line;
// the values land in RunOptions().
void AddGameOptions(engine::runtime::Options& options);

}  // namespace game
