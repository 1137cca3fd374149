#pragma once
/// Colliders: components that put a shape of their object into the scene's
/// collision world. A collider is in the world while it is enabled and its
/// object is active in the hierarchy; it follows its transform (position,
/// rotation, lossy scale) and its object's layer, synced lazily before the
/// next query after anything moved.

#include <memory>

#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

class PhysicsScene;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool v);
    /// The body in the world while the collider is in it; none otherwise.
    BodyId body() const { return body_; }
    /// World-space bounding box; false while the collider is not in the world.
    bool GetBounds(Vector3& min, Vector3& max) const;
    /// The shape in the object's local frame.
    virtual ShapeDesc shape() const = 0;
    /// Offset of the shape from the object's origin, in its local frame. The
    /// shape setters act only on a real change: callers may set the same
    /// size every frame without the body being rebuilt.
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) {
        if (c.x == center_.x && c.y == center_.y && c.z == center_.z) return;
        center_ = c;
        ShapeChanged();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Subclasses call this when their size or offset changed.
    void ShapeChanged();

private:
    friend class PhysicsScene;
    PhysicsScene* scene_ = nullptr;
    BodyId body_{};
    bool isTrigger_ = false;

protected:
    Vector3 center_;
};

class BoxCollider : public Collider {
public:
    /// Full size along each local axis.
    Vector3 size() const { return size_; }
    void setSize(Vector3 s) {
        if (s.x == size_.x && s.y == size_.y && s.z == size_.z) return;
        size_ = s;
        ShapeChanged();
    }
    ShapeDesc shape() const override { return ShapeDesc::Box(size_ * 0.5f, center_); }

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r) {
        if (r == radius_) return;
        radius_ = r;
        ShapeChanged();
    }
    ShapeDesc shape() const override { return ShapeDesc::Sphere(radius_, center_); }

private:
    float radius_ = 0.5f;
};

/// Upright capsule along the local Y axis; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r) {
        if (r == radius_) return;
        radius_ = r;
        ShapeChanged();
    }
    float height() const { return height_; }
    void setHeight(float h) {
        if (h == height_) return;
        height_ = h;
        ShapeChanged();
    }
    ShapeDesc shape() const override { return ShapeDesc::Capsule(radius_, height_, center_); }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

/// A static triangle mesh (level geometry), shared between colliders.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<const TriangleMesh> m) {
        if (m == mesh_) return;
        mesh_ = std::move(m);
        ShapeChanged();
    }
    ShapeDesc shape() const override { return ShapeDesc::Mesh(mesh_, center_); }

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace fps
