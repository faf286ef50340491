// Collider wireframes for the debug view: boxes by their edges, spheres and capsules by rings,
// meshes by their triangles. Colours: solid still shapes green, dynamic bodies blue, kinematic
// shapes violet, triggers amber.
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"
#include "engine/physics/bullet_objects.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

namespace {

using detail::ToGlm;

constexpr glm::vec4 kStill{0.3f, 0.9f, 0.3f, 1.0f};
constexpr glm::vec4 kDynamic{0.3f, 0.6f, 1.0f, 1.0f};
constexpr glm::vec4 kKinematic{0.7f, 0.4f, 1.0f, 1.0f};
constexpr glm::vec4 kTrigger{1.0f, 0.75f, 0.1f, 1.0f};
constexpr int kSegments = 16;

// Draws in a shape's local space: At turns a point and then moves it to the world pose, so the
// routines below can work around the origin. It keeps a reference to the line list and must not
// outlive it.
struct Pen {
  core::DebugLines& lines;
  glm::vec3 origin;
  glm::quat rotation;
  glm::vec4 color;
  glm::vec3 At(const glm::vec3& local) const { return origin + rotation * local; }
  void Line(const glm::vec3& a, const glm::vec3& b) const { lines.Add(At(a), At(b), color); }
  // An arc of a circle of radius r round `center`, in the plane of unit axes u and v.
  void Arc(const glm::vec3& center, const glm::vec3& u, const glm::vec3& v, float r, float from, float to) const {
    // Segments are shared out by angle: a full circle gets 16, a half circle 8. The minimum of 2
    // keeps a short arc from becoming a single chord.
    const int n = std::max(2, static_cast<int>(kSegments * (to - from) / glm::two_pi<float>()));
    glm::vec3 prev = center + r * (std::cos(from) * u + std::sin(from) * v);
    for (int i = 1; i <= n; ++i) {
      const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
      const glm::vec3 next = center + r * (std::cos(a) * u + std::sin(a) * v);
      Line(prev, next);
      prev = next;
    }
  }
};

// Takes half extents. Each axis pass draws the four edges parallel to it, with the two bits of i
// choosing the signs of the other coordinates. For axis 0 and i = 1 the edge runs along x at y =
// +h.y, z = -h.z.
void DrawBox(const Pen& pen, const glm::vec3& h) {
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (int i = 0; i < 4; ++i) {
      glm::vec3 a(0.0f);
      a[u] = (i & 1) ? h[u] : -h[u];
      a[v] = (i & 2) ? h[v] : -h[v];
      glm::vec3 b = a;
      a[axis] = -h[axis];
      b[axis] = h[axis];
      pen.Line(a, b);
    }
  }
}

// halfHeight reaches from the middle to a cap's centre, without the cap itself. An unscaled
// capsule of radius 0.5 and height 2 has halfHeight 0.5, and its tips lie at 0.5 + 0.5 = 1.
void DrawCapsule(const Pen& pen, float r, float halfHeight, int axis) {
  glm::vec3 up(0.0f);
  up[axis] = 1.0f;
  glm::vec3 u(0.0f);
  u[(axis + 1) % 3] = 1.0f;
  glm::vec3 v(0.0f);
  v[(axis + 2) % 3] = 1.0f;
  const float pi = glm::pi<float>();
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 c = up * (side * halfHeight);
    pen.Arc(c, u, v, r, 0.0f, 2.0f * pi);
    // Half rings over each cap, in the two planes through the axis.
    pen.Arc(c, u, up * side, r, 0.0f, pi);
    pen.Arc(c, v, up * side, r, 0.0f, pi);
  }
  for (const glm::vec3& d : {u, -u, v, -v}) pen.Line(d * r - up * halfHeight, d * r + up * halfHeight);
}

}  // namespace

// Reads shapes and poses from the Bullet objects, so the wireframes show what is simulated, with
// scale and minimum sizes applied.
void PhysicsWorld::DrawDebug(core::DebugLines& lines) const {
  if (!lines.enabled()) return;
  for (const Collider* c : colliders_) {
    const auto& s = *c->state_;
    // BuildShape leaves no shape for unusable sizes or meshes, so there is nothing to draw.
    if (!s.shape) continue;
    // A collider that is its body's shape has no object of its own; its pose is that of the body's
    // btRigidBody.
    const btCollisionObject* o =
        s.isBodyShape ? static_cast<const btCollisionObject*>(s.proxy.body->state_->body.get()) : s.object.get();
    if (o == nullptr) continue;
    glm::vec4 color = kStill;
    // Triggers are tested first because they are never marked static and would otherwise come out
    // violet.
    if (c->isTrigger()) {
      color = kTrigger;
    } else if (s.isBodyShape && !s.proxy.body->isKinematic()) {
      color = kDynamic;
    } else if (!s.isStatic) {
      color = kKinematic;
    }
    const btTransform& t = o->getWorldTransform();
    const Pen pen{lines, ToGlm(t.getOrigin()), ToGlm(t.getRotation()), color};
    switch (s.shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        // Bullet keeps a box's half extents less its collision margin; this getter adds the margin
        // back.
        DrawBox(pen, ToGlm(static_cast<const btBoxShape*>(s.shape.get())->getHalfExtentsWithMargin()));
        break;
      case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<const btSphereShape*>(s.shape.get())->getRadius();
        pen.Arc({}, {1, 0, 0}, {0, 1, 0}, r, 0.0f, glm::two_pi<float>());
        pen.Arc({}, {0, 1, 0}, {0, 0, 1}, r, 0.0f, glm::two_pi<float>());
        pen.Arc({}, {0, 0, 1}, {1, 0, 0}, r, 0.0f, glm::two_pi<float>());
        break;
      }
      case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* cap = static_cast<const btCapsuleShape*>(s.shape.get());
        DrawCapsule(pen, cap->getRadius(), cap->getHalfHeight(), cap->getUpAxis());
        break;
      }
      case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        const ShapeDesc d = c->Describe();
        if (d.vertices == nullptr || d.indices == nullptr) break;
        const auto& v = *d.vertices;
        const auto& idx = *d.indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
          // Describe gives unscaled vertices, so the signed scale baked into the Bullet mesh is
          // applied here too. The baked scale, not the object's current one, keeps the lines on
          // the simulated triangles until the shape is rebuilt.
          const glm::vec3 a = v[idx[i]] * s.bakedScale;
          const glm::vec3 b = v[idx[i + 1]] * s.bakedScale;
          const glm::vec3 e = v[idx[i + 2]] * s.bakedScale;
          pen.Line(a, b);
          pen.Line(b, e);
          pen.Line(e, a);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace engine::physics
