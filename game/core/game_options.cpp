/*
 * Turns command-line switches into one process-wide GameOptions record and provides that record to
 * a scene's world. AddGameOptions registers the switches with destinations inside the record, and
 * ProvideRunOptions later publishes its address, so parsing should come before the scene reads its
 * options.
 */
#include "game/core/game_options.h"

#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "game/core/screen_text.h"

namespace game {

GameOptions& RunOptions() {
  // A function-local static keeps one address until the program ends, which the registered flag
  // pointers and the world's service pointer both rely on.
  static GameOptions options;
  return options;
}

void AddGameOptions(engine::runtime::Options& options) {
  options.Flag("autoplay", "let the autoplay policy answer the player's choices and play buttons",
               &RunOptions().autoplay);
  options.Flag("dev-build", "run as a development build: analytics events are not sent", &RunOptions().devBuild);
  options.Flag("cheats", "show the developer panel in the settings", &RunOptions().cheats);
  options.Value("ads", "always|never|flaky", "how the local ad network fills its ads", [](const std::string& v) {
    // Checked before storing, so a refused word leaves the earlier setting untouched.
    if (v != "always" && v != "never" && v != "flaky") return false;
    RunOptions().ads = v;
    return true;
  });
  options.Value("network", "online|offline", "take the device to be online or offline instead of asking its interfaces",
                [](const std::string& v) {
                  if (v != "online" && v != "offline") return false;
                  RunOptions().network = v;
                  return true;
                });
  options.Value("remote-config", "FILE|URL", "take the remote values from FILE or URL instead of the deployment's source",
                [](const std::string& v) {
                  if (v.empty()) return false;
                  RunOptions().remoteConfig = v;
                  return true;
                });
  options.Value("language", "en|zh", "the language of the screens' words instead of the device's locale",
                [](const std::string& v) {
                  if (v != "en" && v != "zh") return false;
                  // The language goes straight to the screen text and has no field in GameOptions.
                  SetLanguage(v == "zh" ? Language::SimplifiedChinese : Language::English);
                  return true;
                });
}

void ProvideRunOptions(engine::core::World& world) {
  if (world.Service<GameOptions>() != nullptr) return;
  GameOptions& options = RunOptions();
  // Asked of the running engine, not of a switch; without an engine service, noPlayer keeps its
  // value.
  if (auto* engine = world.Service<engine::runtime::Engine>()) options.noPlayer = engine->backend().headless();
  world.Provide<GameOptions>(&options);
}

}  // namespace game
