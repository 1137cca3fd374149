/*
 * Looks up waypoints by index or by transform, and builds routes from world positions. A destroyed
 * waypoint keeps its slot and reads as null, so the indices of the others don't shift.
 */
#include "kit/PatrolRoute.h"

namespace fps {

Transform* PatrolRoute::Point(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

int PatrolRoute::IndexOf(const Transform* point) const {
    if (!point) return -1;
    for (int i = 0; i < count(); ++i) {
        if (wayPoints[static_cast<size_t>(i)].get() == point) return i;
    }
    return -1;
}

PatrolRoute* PatrolRoute::Create(std::string name, const std::vector<Vector3>& points, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* route = go->AddComponent<PatrolRoute>();
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject* wp = GameObject::Create("Waypoint" + std::to_string(i + 1), go->transform());
        // Positioned after parenting, so the point lands on the given world position wherever the
        // parent stands.
        wp->transform()->setPosition(points[i]);
        route->wayPoints.emplace_back(wp->transform());
    }
    return route;
}

}  // namespace fps
