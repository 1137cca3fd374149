#pragma once
/// A patrol route: an ordered list of waypoint transforms that NPCs walk
/// (back and forth, or once). Points are read where they are each time, so a
/// moved waypoint moves the route.

#include <string>
#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

class PatrolRoute : public Component {
public:
    /// The points in walking order.
    std::vector<Ref<Transform>> wayPoints;

    int count() const { return static_cast<int>(wayPoints.size()); }
    /// Point `index` (0-based), or null when out of range or destroyed.
    Transform* Point(int index) const;
    /// Index of `point` in the route, or -1.
    int IndexOf(const Transform* point) const;

    /// A route object named `name` (under `parent` when given) with one child
    /// "Waypoint1", "Waypoint2", ... per world position.
    static PatrolRoute* Create(std::string name, const std::vector<Vector3>& points, Transform* parent = nullptr);
};

}  // namespace fps
