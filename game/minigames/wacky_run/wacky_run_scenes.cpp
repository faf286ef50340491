#include "game/minigames/wacky_run/wacky_run_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/wacky_run/wacky_run_course.h"
#include "game/ui/gameplay_scene.h"

namespace game {

void RegisterWackyRunScenes(engine::core::SceneRegistry& scenes, const std::string& mapsDir) {
  // Every course file is a map template under its own name; a bad file is left out (logged) and
  // the catalogue's name for it falls back to the stand-in map.
  const std::vector<WackyRun_CourseData> courses = LoadWackyRunCourses(mapsDir);
  if (courses.empty()) {
    engine::platform::log::Failure("RegisterWackyRunScenes", "no loadable course in " + mapsDir);
    return;
  }
  for (const auto& course : courses) RegisterMapTemplate(course.name, WackyRunTemplate(course));
  RegisterMinigameScene(scenes, Minigame::WackyRun);
  engine::platform::log::Infof("WackyRun: {} courses", courses.size());
}

void RegisterWackyRunScenes(engine::core::SceneRegistry& scenes) { RegisterWackyRunScenes(scenes, WackyRunMapsDir()); }

}  // namespace game
