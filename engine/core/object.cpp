#include "engine/core/object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"

namespace engine::core {

namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod of a value just under 360 after rounding can give 360 itself.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Applied to a vector right to left: z first, then x, then y.
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // With R = Ry * Rx * Rz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
  // m10 = cos x sin z, m11 = cos x cos z (row, column). glm stores columns: m_rc = R[c][r].
  const glm::mat3 R = glm::mat3_cast(glm::normalize(q));
  const float m12 = R[2][1];
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y;
  float z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(R[2][0], R[2][2]);
    z = std::atan2(R[0][1], R[1][1]);
  } else {
    // Looking straight up or down: z and y turn about the same axis; put it all in y.
    z = 0.0f;
    y = std::atan2(-R[0][2], R[0][0]);
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
  // Children and components go first, while this object is still whole for their destructors;
  // what they look up from here on is never remembered.
  destroying_ = true;
  lookups_.clear();
  children_.clear();
  components_.clear();
}

Object& Object::root() {
  Object* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return *o;
}

Object* Object::FindChild(std::string_view path) const {
  const Object* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& c : current->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* o = parent_; o != nullptr; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_ && parent != nullptr) {
    SetAsLastSibling();
    return;
  }
  if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) return;  // would make a cycle
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  std::unique_ptr<Object> self = world_->DetachFromParent(*this);
  if (parent == nullptr) {
    world_->AddRoot(std::move(self));
  } else {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  }
  MarkTransformDirty();
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    SetLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale));
  }
  world_->ApplyActivation(*this);
}

std::size_t Object::siblingIndex() const {
  const auto& list = parent_ != nullptr ? parent_->children_ : world_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return 0;
}

void Object::SetSiblingIndex(std::size_t index) {
  auto& list = parent_ != nullptr ? parent_->children_ : world_->roots_;
  const std::size_t from = siblingIndex();
  index = std::min(index, list.size() - 1);
  if (from == index) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Object::SetAsLastSibling() {
  const auto& list = parent_ != nullptr ? parent_->children_ : world_->roots_;
  SetSiblingIndex(list.size() - 1);
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->ApplyActivation(*this);
}

void Object::RecomputeActive(bool parentActive, std::vector<Component*>& becameActive,
                             std::vector<Component*>& becameInactive) {
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    for (auto& c : components_) (now ? becameActive : becameInactive).push_back(c.get());
  }
  for (auto& child : children_) child->RecomputeActive(now, becameActive, becameInactive);
}

void Object::MarkTransformDirty() {
  // A dirty object always has dirty descendants, so the walk can stop early.
  if (transformDirty_) return;
  transformDirty_ = true;
  for (auto& child : children_) child->MarkTransformDirty();
}

void Object::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkTransformDirty();
}

void Object::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkTransformDirty();
}

void Object::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkTransformDirty();
}

// Every matrix here is a rotation and scale with a translation (bottom row 0 0 0 1), so the local matrix is
// written straight from its parts and the product with the parent skips the bottom row. Animated skeletons
// dirty whole subtrees every frame; the three general 4x4 products this replaces were a third of a headless
// frame.
const glm::mat4& Object::localToWorld() const {
  if (transformDirty_) {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::vec3 c0 = r[0] * localScale_.x;
    const glm::vec3 c1 = r[1] * localScale_.y;
    const glm::vec3 c2 = r[2] * localScale_.z;
    if (parent_ == nullptr) {
      localToWorld_ = glm::mat4(glm::vec4(c0, 0.0f), glm::vec4(c1, 0.0f), glm::vec4(c2, 0.0f),
                                glm::vec4(localPosition_, 1.0f));
    } else {
      const glm::mat4& p = parent_->localToWorld();
      const auto apply = [&p](const glm::vec3& v) { return p[0] * v.x + p[1] * v.y + p[2] * v.z; };
      localToWorld_[0] = apply(c0);
      localToWorld_[1] = apply(c1);
      localToWorld_[2] = apply(c2);
      localToWorld_[3] = apply(localPosition_) + p[3];
    }
    transformDirty_ = false;
  }
  return localToWorld_;
}

glm::vec3 Object::position() const { return glm::vec3(localToWorld()[3]); }

void Object::SetPosition(const glm::vec3& p) {
  if (parent_ == nullptr) {
    SetLocalPosition(p);
  } else {
    SetLocalPosition(glm::vec3(glm::affineInverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)));
  }
}

glm::quat Object::rotation() const {
  glm::quat q = localRotation_;
  for (const Object* o = parent_; o != nullptr; o = o->parent_) q = o->localRotation_ * q;
  return q;
}

void Object::SetRotation(const glm::quat& q) {
  if (parent_ == nullptr) {
    SetLocalRotation(q);
  } else {
    SetLocalRotation(glm::inverse(parent_->rotation()) * q);
  }
}

void Object::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Object::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Object* o = parent_; o != nullptr; o = o->parent_) s *= o->localScale_;
  return s;
}

glm::vec3 Object::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Object::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::affineInverse(localToWorld()) * glm::vec4(world, 1.0f));
}

void Object::Translate(const glm::vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Object::Rotate(const glm::vec3& degrees, Space space) {
  const glm::quat turn = EulerToQuat(degrees);
  SetRotation(space == Space::Self ? rotation() * turn : turn * rotation());
}

glm::quat Object::LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = direction / len;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking along the up axis: any right vector will do; keep it stable.
    r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void Object::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  lookups_.clear();
  world_->OnComponentAttached(c);
}

}  // namespace engine::core
