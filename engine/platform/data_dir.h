#pragma once
// Where the game keeps what it writes: preferences, logs, analytics files.
#include <optional>
#include <string>

namespace engine::platform {

// The folder the game writes to: `overrideDir` when given, otherwise
// $XDG_DATA_HOME/<appName>, otherwise ~/.local/share/<appName>.
std::string DefaultDataDir(const std::string& appName, const std::string& overrideDir = "");

// Creates the folder (and its parents) and checks that a file can be written in it. Returns the
// folder, or nothing after a log line when it cannot be written: the game then runs without
// persistence.
std::optional<std::string> PrepareDataDir(const std::string& dir);

}  // namespace engine::platform
