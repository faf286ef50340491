// The shipped slopes and the loader that checks a designer's file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <cmath>

#include "engine/platform/log.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"

namespace {

// Five ranks of at least two slopes each, harder as the rank climbs: longer, steeper, rocks
// thrown more often and bigger. Every slope's rocks vanish below its start line, and its throw
// point (the second-to-last waypoint) lies at the top, past the finish.
TEST(SlopeMaps, EveryShippedSlopeLoadsAndTheRanksGrowHarder) {
  const std::vector<game::SidestepSlope_Data> slopes = game::LoadSidestepSlopes(game::SidestepSlopeMapsDir());
  std::map<int, std::vector<const game::SidestepSlope_Data*>> byRank;
  // These pointers stay good because the vector is const and outlives the map.
  for (const auto& s : slopes) byRank[s.rank].push_back(&s);
  // Counted before the loop, because byRank[r] below would quietly add an empty list for a missing
  // rank.
  ASSERT_EQ(byRank.size(), 5u);
  // Needs a non-empty list: an empty one gives 0/0, a NaN that fails the comparisons below.
  auto mean = [](const std::vector<const game::SidestepSlope_Data*>& v, auto f) {
    float sum = 0.0f;
    for (const auto* s : v) sum += f(*s);
    return sum / static_cast<float>(v.size());
  };
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE("rank " + std::to_string(r));
    EXPECT_GE(byRank[r].size(), 2u);
    for (const auto* s : byRank[r]) {
      // The character six from the end sits just before ".json": a file ending in m1.json gives 1,
      // so the map number must be a single digit.
      EXPECT_EQ(s->name, "SidestepSlope_r" + std::to_string(r) + "_m" + s->file.substr(s->file.size() - 6, 1));
      EXPECT_LT(s->minPositionZ_Shrink, game::kSidestepStartZ);
      EXPECT_GT(s->waypoints[s->waypoints.size() - 2], s->length);
      const std::vector<glm::vec3> starts = game::SidestepStartPoints(*s, 10);
      // Bots aim for 1.5 times their starting x, so the widened lane has to fit with one unit to
      // spare at the edge. On a slope 20 wide, |p.x| must stay under 6, since 6 * 1.5 = 9 = 10 -
      // 1.
      for (const glm::vec3& p : starts) EXPECT_LT(std::fabs(p.x * 1.5f), s->width * 0.5f - 1.0f) << "a lane off the slope";
    }
    if (r == 0) continue;
    const auto& lo = byRank[r - 1];
    const auto& hi = byRank[r];
    const auto period = [](const game::SidestepSlope_Data& s) { return s.periodThrow; };
    const auto length = [](const game::SidestepSlope_Data& s) { return s.length; };
    const auto rock = [](const game::SidestepSlope_Data& s) { return s.rocks.front().radius; };
    // Only the means must be ordered, and strictly; a single slope may overlap a neighbouring
    // rank.
    EXPECT_LT(mean(hi, period), mean(lo, period));
    EXPECT_GT(mean(hi, length), mean(lo, length));
    EXPECT_GT(mean(hi, rock), mean(lo, rock));
  }
}

TEST(SlopeMaps, ABadFileIsLeftOutNamingItsField) {
  const std::string rocks = R"("rocks":[{"radius":1}])";
  // The second member is the field the log must name. The three waypoints cases are a lone point,
  // a list that falls from 40 to 20, and one that ends at 50 on a slope 60 long.
  const std::vector<std::pair<std::string, const char*>> cases = {
      {R"({"rank":0,"length":60,"waypoints":[20,62,66],)" + rocks + "}", "name"},
      {R"({"name":"x","rank":7,"length":60,"waypoints":[20,62,66],)" + rocks + "}", "rank"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20],)" + rocks + "}", "waypoints"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[40,20,66],)" + rocks + "}", "waypoints"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20,40,50],)" + rocks + "}", "waypoints"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20,62,66]})", "rocks"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20,62,66],"rocks":[{"radius":9}]})", "radius"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20,62,66],"thrower":{"periodThrow":0},)" + rocks + "}",
       "periodThrow"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20,62,66],"thrower":{"speedX":[5,-5]},)" + rocks + "}",
       "speedX"},
      {R"({"name":"x","rank":0,"length":60,"waypoints":[20,62,66],"thrower":{"minPositionZ_Disable":20},)" + rocks +
           "}",
       "minPositionZ_Disable"},
      {R"({"name":"x","rank":0,)", ""},
  };
  // The process id keeps test runs side by side from writing the same file.
  const auto dir = std::filesystem::temp_directory_path() / ("slope-maps-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& [body, field] : cases) {
    SCOPED_TRACE(body);
    const std::string path = (dir / "slope.json").string();
    // The unnamed stream closes at the semicolon, so the text can be read back by the loader; each
    // open truncates the previous case's text.
    std::ofstream(path) << body;
    // Made anew for each case, so the count of 1 below covers this load alone.
    engine::platform::LogCapture log;
    EXPECT_FALSE(game::LoadSidestepSlope(path).has_value());
    EXPECT_EQ(log.Count(path), 1);
    if (*field != '\0') {
      EXPECT_TRUE(log.Contains(std::string("'") + field + "'"));
    }
  }
  // The smallest good file loads with the rules' defaults scaled to this world.
  const std::string path = (dir / "slope.json").string();
  std::ofstream(path) << R"({"name":"x","rank":0,"length":60,"waypoints":[20,62,66],)" + rocks + "}";
  auto d = game::LoadSidestepSlope(path);
  ASSERT_TRUE(d.has_value());
  // With no thrower section in the file, both values come from the loader's defaults.
  EXPECT_FLOAT_EQ(d->velocityZMin, -8.0f);
  EXPECT_FLOAT_EQ(d->periodThrow, 0.5f);
  std::filesystem::remove_all(dir);
}

}  // namespace
