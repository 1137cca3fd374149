#pragma once
/// The Bullet world behind a PhysicsWorld, for measurements and engine-layer
/// tools that must compare against Bullet itself. Read-only use: add, move
/// or remove bodies through PhysicsWorld only.

class btCollisionWorld;

namespace fps {

class PhysicsWorld;

/// Brings bounding volumes up to date, then returns the world.
btCollisionWorld& NativeCollisionWorld(PhysicsWorld& world);

}  // namespace fps
