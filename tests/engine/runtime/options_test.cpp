/*
 * Runs command lines through the engine's option parser and checks the fields it fills, the input
 * it refuses and the help text it builds. Flags are registered first and bound to variables, and
 * parsing then writes through those bindings, so the bound variables must outlive the parse.
 */
#include <gtest/gtest.h>

#include "engine/runtime/options.h"

namespace {

using engine::runtime::AddEngineOptions;
using engine::runtime::EngineOptions;
using engine::runtime::Options;

// Takes the arguments by value because it puts a program name in front, where argv carries one;
// the caller's list stays as it was.
bool Parse(std::vector<const char*> args, EngineOptions& out, std::string& error) {
  Options options;
  AddEngineOptions(options, out);
  args.insert(args.begin(), "pocket-party");
  return options.Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(Options, ParsesTheEngineFlagsInBothForms) {
  EngineOptions o;
  std::string error;
  ASSERT_TRUE(Parse(
      {"--headless", "--seconds", "5", "--frames=12", "--seed", "99", "--data-dir=/tmp/x", "--scene", "Form_Home"}, o,
      error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.seconds, 5.0);
  EXPECT_EQ(o.frames, 12);
  EXPECT_TRUE(o.hasSeed);
  EXPECT_EQ(o.seed, 99u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.scene, "Form_Home");
}

TEST(Options, RejectsWhatItCannotUse) {
  // Covers an unknown flag, a missing value, text, negative numbers, trailing letters, a value
  // given to a plain switch, a stray word and a NaN.
  const std::vector<std::vector<const char*>> bad = {
      {"--nope"},         {"--seconds"}, {"--seconds", "soon"}, {"--seconds", "-1"},  {"--frames", "3x"},
      {"--headless=yes"}, {"stray"},     {"--seed", "-5"},      {"--seconds", "nan"},
  };
  for (const auto& args : bad) {
    EngineOptions o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(Options, HelpListsEveryFlagIncludingOnesAddedLater) {
  Options options;
  EngineOptions o;
  AddEngineOptions(options, o);
  bool autoplay = false;
  options.Flag("autoplay", "let the game play itself", &autoplay);
  const std::string help = options.Help("pocket-party");
  for (const char* flag : {"--headless", "--seconds S", "--frames N", "--seed N", "--data-dir DIR", "--scene NAME",
                           "--help", "--autoplay"}) {
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
