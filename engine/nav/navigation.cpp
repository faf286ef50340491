#include "engine/nav/navigation.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_workers.h"
#include "engine/platform/log.h"

namespace engine::nav {

namespace log = engine::platform::log;

namespace {

constexpr float kArriveEpsilon = 0.05f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// How far sideways an agent that is enabled beside the mesh is looked for a place on it.
constexpr float kStrandedReach = 4.0f;

float Distance2D(const float* a, const float* b) {
  const float dx = a[0] - b[0];
  const float dz = a[2] - b[2];
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

Navigation::Navigation(runtime::Engine& engine, const NavMeshSettings& settings)
    : engine_(engine), settings_(settings) {
  // Here, in the loading frame, rather than in the first step, whose build hands them its tiles.
  detail::StartTileWorkers();
  engine.AddSystem(*this);
  core::World& w = engine.world();
  w.Provide<Navigation>(this);
  // A scene's extra geometry goes with the scene. The world keeps its listeners for ever, so the
  // listener checks that this navigation still exists.
  std::weak_ptr<bool> alive = alive_;
  w.OnSceneUnloaded([this, alive] {
    if (alive.expired()) return;
    extra_ = NavGeometry();
    dirty_ = true;
  });
  // Components enabled before the navigation existed join now.
  std::vector<NavMeshSource*> sources;
  std::vector<NavObstacle*> obstacles;
  std::vector<NavAgent*> agents;
  for (std::size_t i = 0; i < w.rootCount(); ++i) {
    w.root(i).GetComponentsInChildren(sources);
    w.root(i).GetComponentsInChildren(obstacles);
    w.root(i).GetComponentsInChildren(agents);
  }
  for (auto* s : sources) {
    if (s->isCreated() && s->isActiveAndEnabled() && s->nav_ == nullptr) AddSource(*s);
  }
  for (auto* o : obstacles) {
    if (o->isCreated() && o->isActiveAndEnabled() && o->nav_ == nullptr) AddObstacle(*o);
  }
  for (auto* a : agents) {
    if (a->isCreated() && a->isActiveAndEnabled() && a->nav_ == nullptr) AddAgent(*a);
  }
}

Navigation::~Navigation() {
  engine_.RemoveSystem(*this);
  if (engine_.world().Service<Navigation>() == this) engine_.world().Provide<Navigation>(nullptr);
  for (NavAgent* a : agents_) {
    a->nav_ = nullptr;
    a->crowdIndex_ = -1;
  }
  for (NavObstacle* o : obstacles_) {
    o->nav_ = nullptr;
    o->id_ = 0;
  }
  for (NavMeshSource* s : sources_) s->nav_ = nullptr;
  crowd_.reset();
}

void Navigation::SetSettings(const NavMeshSettings& settings) {
  settings_ = settings;
  dirty_ = true;
}

bool Navigation::Build() {
  dirty_ = true;
  return Rebuild();
}

bool Navigation::Build(NavGeometry extra) {
  extra_ = std::move(extra);
  return Build();
}

bool Navigation::Rebuild() {
  if (!BeginRebuild()) return false;
  return FinishRebuild();
}

bool Navigation::BeginRebuild() {
  dirty_ = false;
  NavGeometry geometry = extra_;
  for (const NavMeshSource* s : sources_) s->AppendTo(geometry);
  // The crowd points into the mesh: everyone leaves it before the mesh is replaced.
  for (NavAgent* a : agents_) {
    if (a->crowdIndex_ >= 0) {
      LeaveCrowd(*a);
      a->wantsJoin_ = true;
    }
  }
  crowd_.reset();
  if (!mesh_.BeginBuild(geometry, settings_)) {
    Install(false);
    return false;
  }
  if (!mesh_.buildPending()) {
    Install(true);  // nothing walkable: no mesh at once
    return true;
  }
  return true;
}

bool Navigation::FinishRebuild() {
  if (!mesh_.buildPending()) return true;
  bool ok = true;
  while (!mesh_.ContinueBuild(1 << 30, ok)) {
  }
  Install(ok);
  return ok;
}

void Navigation::Settle() const {
  // A query made while a build is spread over steps finishes it first: whoever looks sees the
  // mesh as it would have been, had it been built all at once.
  if (mesh_.buildPending()) const_cast<Navigation*>(this)->FinishRebuild();
}

void Navigation::Install(bool ok) {
  if (ok) {
    // The old tile cache is gone and its obstacles with it.
    for (NavObstacle* o : obstacles_) o->id_ = 0;
  }
  if (mesh_.isBuilt()) {
    MakeCrowd();
    for (NavObstacle* o : obstacles_) {
      if (o->id_ == 0) PlaceObstacle(*o);
    }
    mesh_.UpdateObstacles();
    for (NavAgent* a : agents_) {
      if (a->wantsJoin_) JoinCrowd(*a, true);
    }
  }
}

void Navigation::MakeCrowd() {
  auto state = std::make_unique<detail::CrowdState>();
  state->crowd.reset(dtAllocCrowd());
  const float maxRadius = std::max(0.1f, mesh_.settings().agentRadius) * 4.0f;
  if (!state->crowd || !state->crowd->init(kMaxAgents, maxRadius, mesh_.state()->navMesh.get())) {
    log::Failure("Navigation", "the agents' crowd could not be set up; agents stay off the mesh");
    return;
  }
  // A modest avoidance: ten bots need to get round each other, not to dance.
  dtObstacleAvoidanceParams avoid = *state->crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  state->crowd->setObstacleAvoidanceParams(0, &avoid);
  crowd_ = std::move(state);
}

// ---------------------------------------------------------------------------------------------
// Components joining and leaving

void Navigation::AddSource(NavMeshSource& s) {
  s.nav_ = this;
  sources_.push_back(&s);
  dirty_ = true;
}

void Navigation::RemoveSource(NavMeshSource& s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &s), sources_.end());
  s.nav_ = nullptr;
  dirty_ = true;
}

void Navigation::AddObstacle(NavObstacle& o) {
  o.nav_ = this;
  o.id_ = 0;
  obstacles_.push_back(&o);
  // During a spread build it is carved into the new mesh when that is done.
  if (mesh_.isBuilt() && !dirty_ && !mesh_.buildPending()) PlaceObstacle(o);
}

void Navigation::RemoveObstacle(NavObstacle& o) {
  if (o.id_ != 0) mesh_.RemoveObstacle(o.id_);
  o.id_ = 0;
  obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &o), obstacles_.end());
  o.nav_ = nullptr;
}

void Navigation::PlaceObstacle(NavObstacle& o) {
  if (o.id_ != 0) mesh_.RemoveObstacle(o.id_);
  const core::Object& obj = o.object();
  o.placedAt_ = obj.localToWorld();
  const glm::vec3 center = obj.TransformPoint(o.center_);
  const glm::vec3 half = glm::abs(o.size_ * obj.lossyScale()) * 0.5f;
  const glm::vec3 right = obj.rotation() * glm::vec3(1, 0, 0);
  const float yaw = std::atan2(-right.z, right.x);
  o.id_ = mesh_.AddBoxObstacle(center, half, yaw);
}

void Navigation::AddAgent(NavAgent& a) {
  Settle();
  a.nav_ = this;
  a.crowdIndex_ = -1;
  a.wantsJoin_ = true;
  agents_.push_back(&a);
  if (mesh_.isBuilt() && !dirty_) JoinCrowd(a, true);
}

void Navigation::RemoveAgent(NavAgent& a, bool quiet) {
  // Quiet or not, only the crowd is touched here: the object may be half torn down.
  (void)quiet;
  if (a.crowdIndex_ >= 0 && crowd_ != nullptr) crowd_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.wantsJoin_ = false;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
  a.nav_ = nullptr;
}

glm::vec3 Navigation::PlacementExtents(const NavAgent& a) const {
  const NavMeshSettings& s = mesh_.settings();
  const float r = a.radius_ > 0.0f ? a.radius_ : s.agentRadius;
  const float across = std::max(2.0f * r, 4.0f * s.cellSize);
  return {across, std::max(0.5f * s.agentHeight, 2.0f * s.maxStep), across};
}

bool Navigation::JoinCrowd(NavAgent& a, bool logFailure) {
  a.wantsJoin_ = false;
  if (crowd_ == nullptr) return false;
  const glm::vec3 foot = a.object().position() - kUp * a.baseOffset_;
  const auto at = PlaceOnMesh(a);
  if (!at) {
    if (logFailure && !a.reportedOff_) {
      log::Failure("NavAgent", fmt::format("'{}' at ({:.2f}, {:.2f}, {:.2f}) is not near the navigation mesh; it stays off it",
                                           a.object().name(), foot.x, foot.y, foot.z));
    }
    a.reportedOff_ = true;
    return false;
  }
  dtCrowdAgentParams p{};
  const NavMeshSettings& s = mesh_.settings();
  p.radius = a.radius_ > 0.0f ? a.radius_ : s.agentRadius;
  p.height = s.agentHeight;
  p.maxAcceleration = a.acceleration_;
  p.maxSpeed = a.speed_;
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = &a;
  const int idx = crowd_->crowd->addAgent(&at->x, &p);
  if (idx < 0) {
    log::Failure("NavAgent", fmt::format("no room for '{}' among {} agents", a.object().name(), kMaxAgents));
    return false;
  }
  a.crowdIndex_ = idx;
  a.object().SetPosition(*at + kUp * a.baseOffset_);
  a.written_ = a.object().position();
  if (a.hasDestination_ && !a.stopped_ && !a.arrived_) RequestMove(a);
  return true;
}

void Navigation::LeaveCrowd(NavAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd_ != nullptr) crowd_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
}

bool Navigation::RequestMove(NavAgent& a) {
  if (a.crowdIndex_ < 0 || crowd_ == nullptr) return false;
  const NavMeshSettings& s = mesh_.settings();
  // Destinations off the mesh (a random point of a zone, inside a carved block) are common:
  // look wide for the nearest point of the mesh.
  const float across = std::max(8.0f * s.agentRadius, 4.0f);
  const glm::vec3 ext(across, std::max(2.0f * s.agentHeight, 4.0f), across);
  const detail::MeshState& ms = *mesh_.state();
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  ms.query->findNearestPoly(&a.destination_.x, &ext.x, &ms.filter, &ref, &nearest.x);
  if (ref == 0) return false;
  a.target_ = nearest;
  a.arrived_ = false;
  if (a.stopped_) return true;
  return crowd_->crowd->requestMoveTarget(a.crowdIndex_, ref, &nearest.x);
}

void Navigation::UpdateParams(NavAgent& a) {
  if (a.crowdIndex_ < 0 || crowd_ == nullptr) return;
  dtCrowdAgentParams p = crowd_->crowd->getAgent(a.crowdIndex_)->params;
  p.maxSpeed = a.speed_;
  p.maxAcceleration = a.acceleration_;
  p.radius = a.radius_ > 0.0f ? a.radius_ : mesh_.settings().agentRadius;
  crowd_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

bool Navigation::Warp(NavAgent& a, const glm::vec3& position) {
  if (!mesh_.isBuilt() || crowd_ == nullptr) return false;
  const auto at = mesh_.NearestPoint(position - kUp * a.baseOffset_, PlacementExtents(a));
  if (!at) return false;
  LeaveCrowd(a);
  a.object().SetPosition(*at + kUp * a.baseOffset_);
  return JoinCrowd(a, false);
}

// ---------------------------------------------------------------------------------------------
// The step

void Navigation::PhysicsStep(runtime::Engine& engine) { Step(static_cast<float>(engine.clock().fixedDeltaTime())); }

void Navigation::LateFrame(runtime::Engine& engine) {
  if (engine.debugLines().enabled()) DrawDebug(engine.debugLines());
}

void Navigation::DrawDebug(core::DebugLines& lines) const {
  Settle();
  mesh_.DrawDebug(lines, glm::vec4(0.2f, 0.8f, 1.0f, 1.0f));
}

void Navigation::Step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  if (dirty_) {
    // With no agent to put on it, nobody can tell when the mesh was made unless they ask (and a
    // question finishes it), so the build is spread over the coming steps. Its tiles start at
    // the next one: the step that finds new sources is mostly the first after a scene load,
    // which already starts every object of the scene.
    BeginRebuild();
    if (!agents_.empty()) FinishRebuild();
  } else if (mesh_.buildPending()) {
    bool ok = true;
    if (mesh_.ContinueBuild(kBuildPiecesPerStep, ok)) Install(ok);
  }
  if (mesh_.buildPending() || !mesh_.isBuilt() || crowd_ == nullptr) return;

  for (NavObstacle* o : obstacles_) {
    if (o->id_ == 0 || o->object().localToWorld() != o->placedAt_) PlaceObstacle(*o);
  }
  const bool tilesChanged = mesh_.UpdateObstacles();

  // Joining may log, never add or remove agents.
  for (NavAgent* a : agents_) {
    if (a->crowdIndex_ < 0) {
      if (a->wantsJoin_) JoinCrowd(*a, true);
      continue;
    }
    if (crowd_->crowd->getAgent(a->crowdIndex_)->state != DT_CROWDAGENT_STATE_WALKING) {
      // Its polygon went (an obstacle appeared under it): put it down again once there is floor.
      if (mesh_.NearestPoint(a->object().position() - kUp * a->baseOffset_, PlacementExtents(*a))) {
        LeaveCrowd(*a);
        JoinCrowd(*a, false);
      }
      continue;
    }
    FollowObject(*a);
    // The crowd only notices a blocked path when it is close; a change of tiles may also have
    // opened a shorter way. Plan again at once.
    if (tilesChanged && a->hasDestination_ && !a->stopped_ && !a->arrived_) RequestMove(*a);
  }
  crowd_->crowd->update(dt, nullptr);
  for (NavAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    WriteBack(*a, dt);
    CheckArrival(*a);
  }
}

void Navigation::FollowObject(NavAgent& a) {
  const glm::vec3 pos = a.object().position();
  if (glm::all(glm::lessThanEqual(glm::abs(pos - a.written_), glm::vec3(1e-4f)))) return;
  dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.crowdIndex_);
  const glm::vec3 foot = pos - kUp * a.baseOffset_;
  const float r = ag->params.radius;
  if (ag->state == DT_CROWDAGENT_STATE_WALKING && Distance2D(&foot.x, ag->npos) <= 2.0f * r + 1.0f) {
    // A nudge: slide the agent over the surface after its object, keeping its path and speed.
    detail::MeshState& ms = *mesh_.state();
    if (ag->corridor.movePosition(&foot.x, ms.query.get(), &ms.filter)) {
      dtVcopy(ag->npos, ag->corridor.getPos());
      a.written_ = pos;
      return;
    }
  }
  // A jump: put the agent down afresh where the object is now.
  LeaveCrowd(a);
  JoinCrowd(a, true);
}

void Navigation::WriteBack(NavAgent& a, float dt) {
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  core::Object& obj = a.object();
  obj.SetPosition(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]) + kUp * a.baseOffset_);
  a.written_ = obj.position();
  const glm::vec3 v(ag->vel[0], 0.0f, ag->vel[2]);
  if (a.angularSpeed_ <= 0.0f || glm::length(v) < 0.05f) return;
  const glm::quat want = core::Object::LookRotation(v);
  const glm::quat now = obj.rotation();
  const float cosHalf = std::min(1.0f, std::abs(glm::dot(now, want)));
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  const float step = a.angularSpeed_ * dt;
  obj.SetRotation(angle <= step ? want : glm::slerp(now, want, step / angle));
}

void Navigation::CheckArrival(NavAgent& a) {
  if (!a.hasDestination_ || a.stopped_ || a.arrived_) return;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return;
  // The corners in view give the distance exactly when the last is the end, else a lower bound.
  float d = Distance2D(ag->npos, &ag->cornerVerts[0]);
  for (int i = 1; i < ag->ncorners; ++i) d += Distance2D(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
  const bool complete = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  const float speed = std::sqrt(ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2]);
  // With a stopping distance it brakes in time to stand there; without, the crowd slows it down
  // itself. An end at the mesh's edge (a cut-off destination) is reached a radius short, as the
  // crowd keeps agents that far from edges: standing still there counts as arrived.
  float stop = kArriveEpsilon;
  if (a.stoppingDistance_ > 0.0f) {
    stop = a.stoppingDistance_ + (a.acceleration_ > 0.0f ? speed * speed / (2.0f * a.acceleration_) : 0.0f);
  }
  const bool pressed = speed < 0.1f && d <= std::max(a.stoppingDistance_, 0.0f) + ag->params.radius + kArriveEpsilon;
  if (d > stop && !pressed) return;
  if (!complete && RemainingDistance(a) > stop) return;
  a.arrived_ = true;
  const float zero[3] = {0, 0, 0};
  crowd_->crowd->requestMoveVelocity(a.crowdIndex_, zero);
}

float Navigation::RemainingDistance(const NavAgent& a) const {
  if (!a.hasDestination_) return 0.0f;
  if (a.crowdIndex_ < 0 || crowd_ == nullptr) return std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
  const float* pos = ag->npos;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return Distance2D(pos, &a.target_.x);
  const dtPathCorridor& path = ag->corridor;
  constexpr int kMax = 256;
  float corners[kMax * 3];
  int n = 0;
  const detail::MeshState& ms = *mesh_.state();
  if (dtStatusFailed(ms.query->findStraightPath(pos, path.getTarget(), path.getPath(), path.getPathCount(), corners,
                                                nullptr, nullptr, &n, kMax)) ||
      n == 0) {
    return Distance2D(pos, path.getTarget());
  }
  float d = 0.0f;
  const float* prev = pos;
  for (int i = 0; i < n; ++i) {
    d += Distance2D(prev, &corners[i * 3]);
    prev = &corners[i * 3];
  }
  return d;
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<glm::vec3> Navigation::PlaceOnMesh(const NavAgent& a) const {
  Settle();
  if (!mesh_.isBuilt()) return std::nullopt;
  const glm::vec3 foot = a.object().position() - kUp * a.baseOffset_;
  const glm::vec3 near = PlacementExtents(a);
  auto at = mesh_.NearestPoint(foot, near);
  // Standing at the mesh's height but beside it (put back after a revive, or left on a spot a
  // fallen block carved away): the nearest point a few metres round is where it belongs. Only
  // sideways: one high above the floor is still falling and joins when it lands.
  if (!at) at = mesh_.NearestPoint(foot, {std::max(near.x, kStrandedReach), near.y, std::max(near.z, kStrandedReach)});
  return at;
}

std::optional<glm::vec3> Navigation::NearestPoint(const glm::vec3& p, float maxDistance) const {
  if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
  Settle();
  const auto at = mesh_.NearestPoint(p, glm::vec3(maxDistance));
  if (!at || glm::distance(*at, p) > maxDistance + 1e-4f) return std::nullopt;
  return at;
}

bool Navigation::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
  Settle();
  const NavMeshSettings& s = mesh_.settings();
  const float across = std::max(8.0f * s.agentRadius, 4.0f);
  return mesh_.FindPath(from, to, glm::vec3(across, std::max(2.0f * s.agentHeight, 4.0f), across), corners);
}

int Navigation::agentsOnMesh() const {
  Settle();
  int n = 0;
  for (const NavAgent* a : agents_) n += a->isOnNavMesh() ? 1 : 0;
  return n;
}

}  // namespace engine::nav
