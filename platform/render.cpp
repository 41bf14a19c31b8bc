/*
 * Does the arithmetic behind drawing and picking: mesh bounds and normals, conversions between
 * screen pixels and world space, and ray tests against sphere colliders. Mesh changes raise
 * version counters, by which a reader can tell that its copy is stale. Cameras use the screen size
 * and raycasts the scene current at the call. The capture calls draw nothing themselves but
 * forward to functions installed from outside.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

void Mesh::Clear() {
    vertices_.clear();
    colors_.clear();
    uvs_.clear();
    triangles_.clear();
    normals_.clear();
    bounds_ = {};
    ++version_;
    ++topology_;
}

// Stores the middle and half-size of the box: x from 1 to 5 gives centre 3 and extent 2. Setting
// vertices does not update it, so call this after moving them.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::RecalculateNormals() {
    scratch_.assign(vertices_.size(), Vec3{});
    size_t n = vertices_.size();
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        // A negative index becomes a huge size_t here, so the test against n rejects it too.
        size_t a = size_t(triangles_[i]), b = size_t(triangles_[i + 1]),
               c = size_t(triangles_[i + 2]);
        if (a >= n || b >= n || c >= n) continue;
        // Clockwise seen from the camera (looking along +z) is the front, and
        // in this left-handed frame the cross product of its edges already
        // points back at the viewer: toward -z for a flat sheet.
        Vec3 f = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // f is left unnormalised: its length is twice the triangle's area, so larger triangles
        // weigh more in a shared normal.
        scratch_[a] += f;
        scratch_[b] += f;
        scratch_[c] += f;
    }
    normals_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 v = scratch_[i].Normalized();
        // A vertex used by no triangle, or only by ones too small to normalise, gets the normal of
        // a flat sheet.
        normals_[i] = v.SqrMagnitude() > 0 ? v : Vec3{0, 0, -1};
    }
    ++version_;
}

Camera* Camera::main() {
    Scene* s = Scene::Current();
    return s ? s->FindComponent<Camera>() : nullptr;
}

Mat4 Camera::View() const {
    return transform().LocalToWorld().Inverse();
}

Mat4 Camera::Projection() const {
    float aspect = Screen::Height() > 0 ? float(Screen::Width()) / float(Screen::Height()) : 1.0f;
    return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
    float w = float(std::max(1, Screen::Width())), h = float(std::max(1, Screen::Height()));
    float ndcX = p.x / w * 2 - 1, ndcY = p.y / h * 2 - 1;
    // t is half the view's height at distance 1, about 0.577 for 60 degrees. On an 800 x 600
    // screen the right edge at mid-height gives dirView (0.770, 0, 1).
    float t = std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    Vec3 dirView{ndcX * t * (w / h), ndcY * t, 1};
    Vec3 dir = transform().rotation().Rotate(dirView).Normalized();
    return {transform().position(), dir};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = transform().rotation().Inverse().Rotate(world - transform().position());
    float w = float(std::max(1, Screen::Width())), h = float(std::max(1, Screen::Height()));
    float t = std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    // At or behind the camera the divide would fail or mirror the point, so check z before using x
    // and y.
    if (v.z <= 1e-6f) return {-1, -1, v.z};
    float ndcX = v.x / (v.z * t * (w / h)), ndcY = v.y / (v.z * t);
    return {(ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, v.z};
}

namespace Physics {
bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    Scene* s = Scene::Current();
    if (!s) return false;
    bool found = false;
    float best = maxDistance;
    s->ForEachObject(
        [&](SceneObject* o) {
            auto* c = o->GetComponent<SphereCollider>();
            if (!c || !c->enabled() || o->removing()) return;
            Vec3 sc = o->transform().lossyScale();
            float r =
                c->radius * std::max(std::fabs(sc.x), std::max(std::fabs(sc.y), std::fabs(sc.z)));
            Vec3 center = o->transform().TransformPoint(c->center);
            Vec3 m = ray.origin - center;
            float b = Vec3::Dot(m, ray.direction);
            float cc = Vec3::Dot(m, m) - r * r;
            if (cc > 0 && b > 0) return;
            float disc = b * b - cc;
            if (disc < 0) return;
            // The nearer root of the ray-sphere equation, which relies on a unit direction: from z
            // = -10 along +z to a unit sphere at the origin, b is -10, cc is 99 and d is 9.
            float d = -b - std::sqrt(disc);
            if (d < 0) d = 0;  // starts inside
            // A hit at exactly maxDistance counts, and of two at equal distance the one visited
            // later wins.
            if (d <= best) {
                best = d;
                found = true;
                hit = {o, c, ray.GetPoint(d), d};
            }
        },
        false);
    return found;
}
}  // namespace Physics

namespace ScreenCapture {
namespace {
// Held in a function so that it is built by first use, even during the setup of other globals.
std::function<bool(Image&)>& Reader() {
    static std::function<bool(Image&)> reader;
    return reader;
}
}  // namespace
bool Capture(Image& out) {
    return Reader() && Reader()(out);
}
void SetReader(std::function<bool(Image&)> reader) {
    Reader() = std::move(reader);
}
namespace {
PictureReader& Painter() {
    static PictureReader painter;
    return painter;
}
}  // namespace
bool CapturePicture(const Mesh& mesh, const Texture* picture, int width, int height, Image& out) {
    return width > 0 && height > 0 && Painter() && Painter()(mesh, picture, width, height, out);
}
void SetPictureReader(PictureReader reader) {
    Painter() = std::move(reader);
}
}  // namespace ScreenCapture

MeshPtr MakeQuadMesh(std::string name, float edge) {
    auto m = std::make_shared<Mesh>(std::move(name));
    const float h = edge * 0.5f;
    m->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetColors({Color::White(), Color::White(), Color::White(), Color::White()});
    // Both triangles share the 0-2 diagonal. They and the vertices must be set before the normals
    // are computed.
    m->SetTriangles({0, 1, 2, 2, 3, 0});
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}
