// What the renderer draws: meshes held by objects, drawn by mesh renderers with
// their own material copy, seen through a camera. Data only: the GL backend
// uploads and draws it, headless runs simply keep it.
//
//   auto* holder = obj->AddComponent<MeshHolder>();
//   holder->mesh = std::make_shared<Mesh>("slime Mesh");
//   auto* r = obj->AddComponent<MeshRenderer>();
//   r->SetMaterial(Resources::LoadMaterial("Materials/slime"));  // copied
//   r->material()->mainTexture = Resources::LoadTexture("Textures/1");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/resources.h"
#include "platform/scene.h"

struct Bounds {
    Vec3 center, extents;
};

// A triangle mesh. Setting data copies into the mesh's own arrays, reusing
// their capacity, so a mesh refreshed every frame allocates nothing once sized.
class Mesh {
public:
    explicit Mesh(std::string name = "") : name(std::move(name)) {}
    std::string name;
    bool dynamic = false;  // "frequently updated": the renderer streams it

    void Clear();
    void SetVertices(const std::vector<Vec3>& v) {
        Assign(vertices_, v);
        ++version_;
    }
    void SetColors(const std::vector<Color>& c) {
        Assign(colors_, c);
        ++version_;
    }
    void SetUVs(const std::vector<Vec2>& uv) {
        Assign(uvs_, uv);
        ++version_;
    }
    void SetTriangles(const std::vector<int>& t) {
        Assign(triangles_, t);
        ++version_;
        ++topology_;
    }
    void SetNormals(const std::vector<Vec3>& n) {
        Assign(normals_, n);
        ++version_;
    }
    void RecalculateBounds();
    // Area-weighted vertex normals from the triangles (winding as drawn).
    void RecalculateNormals();

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const Bounds& bounds() const { return bounds_; }
    uint64_t version() const { return version_; }    // any data changed
    uint64_t topology() const { return topology_; }  // indices changed

private:
    template <class T>
    static void Assign(std::vector<T>& dst, const std::vector<T>& src) {
        dst.resize(src.size());
        std::copy(src.begin(), src.end(), dst.begin());
    }
    std::vector<Vec3> vertices_;
    std::vector<Color> colors_;
    std::vector<Vec2> uvs_;
    std::vector<int> triangles_;
    std::vector<Vec3> normals_;
    std::vector<Vec3> scratch_;
    Bounds bounds_;
    uint64_t version_ = 0, topology_ = 0;
};
using MeshPtr = std::shared_ptr<Mesh>;

// The component through which a renderer finds its object's mesh.
// A white square of the given edge in the x-y plane, centred on the origin,
// wound clockwise as seen from the camera so its normal faces -z. UV (0,0) is
// the bottom-left corner.
MeshPtr MakeQuadMesh(std::string name, float edge);

class MeshHolder : public Component {
public:
    MeshPtr mesh;
    // When set, drawn instead of `mesh`: a finer picture of the same shape
    // (the slime draws its smooth patch here while `mesh` stays its grid).
    MeshPtr display;
};

class MeshRenderer : public Component {
public:
    // Keeps its own copy, so changing it affects only this renderer.
    void SetMaterial(const MaterialPtr& m) {
        material_ = m ? std::make_shared<Material>(*m) : nullptr;
    }
    const MaterialPtr& material() const { return material_; }
    int sortingOrder = 0;      // later orders draw on top among transparent things
    bool transparent = false;  // drawn after opaque things, back to front

private:
    MaterialPtr material_;
};

struct Ray {
    Vec3 origin, direction;  // direction is unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's +z.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    Color background{0.96f, 0.91f, 0.95f, 1};

    static Camera* main();  // the first active camera of the current scene
    Mat4 View() const;
    Mat4 Projection() const;  // for the current Screen size
    // Screen points are pixels, origin bottom-left.
    Ray ScreenPointToRay(Vec2 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;  // z = distance along the view axis
};

class SphereCollider : public Component {
public:
    Vec3 center;          // local
    float radius = 0.5f;  // local, scaled by the object's largest scale
};

struct RaycastHit {
    SceneObject* object = nullptr;
    SphereCollider* collider = nullptr;
    Vec3 point;
    float distance = 0;
};

namespace Physics {
// Nearest active collider hit within maxDistance.
bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);
}  // namespace Physics

// The last drawn frame read back into a picture (row 0 at the top), for a
// capture after the frame is drawn. The backend that draws installs the
// reader; without one (headless runs) Capture returns false.
//
// CapturePicture draws a mesh's painted picture alone, whatever the screen:
// the mesh laid flat on its UV square (u across, v up), its picture times its
// vertex colours, no light, camera or UI, into `width` x `height` pixels. A
// renderer that is ready installs it (platform/gfx/picture_capture.h); without
// one it returns false.
namespace ScreenCapture {
bool Capture(Image& out);
void SetReader(std::function<bool(Image&)> reader);

using PictureReader = std::function<bool(const Mesh& mesh, const Texture* picture, int width,
                                         int height, Image& out)>;
bool CapturePicture(const Mesh& mesh, const Texture* picture, int width, int height, Image& out);
void SetPictureReader(PictureReader reader);
}  // namespace ScreenCapture
