#include "game/minigames/hit_and_run/hit_and_run_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/hit_and_run/hit_and_run_course.h"
#include "game/minigames/hit_and_run/hit_and_run_water.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// The courses come from their data files; the minigame joins the catalogue only with at least one.
void RegisterHitAndRunScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<HitAndRun_CourseData> courses = LoadHitAndRunCourses(HitAndRunCoursesDir());
  if (courses.empty()) {
    engine::platform::log::Failure("RegisterHitAndRunScenes", "no course in " + HitAndRunCoursesDir());
    return;
  }
  for (const HitAndRun_CourseData& c : courses) {
    RegisterMapTemplate(c.name, HitAndRunTemplate(c));
    NoteHitAndRunWaterColour(c.colorWater);
  }
  RegisterMinigameScene(scenes, Minigame::HitAndRun);
}

}  // namespace game
