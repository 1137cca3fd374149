#include "kit/OriginShifter.h"

#include <vector>

namespace fps {

void OriginShifter::Shift(Vector3 offset) {
    Engine* e = Engine::Current();
    if (!e) return;
    // Collect first: moving objects never adds or removes any, but the list is the engine's.
    std::vector<Transform*> roots;
    for (const auto& go : e->objects()) {
        if (!go->transform()->parent() && !go->destroyPending()) roots.push_back(go->transform());
    }
    for (Transform* t : roots) t->setPosition(t->position() + offset);
    recenterTime = Time::time();
    ++shiftCount;
    originShifted.Invoke(offset);
}

void OriginShifter::LateUpdate() {
    if (threshold <= 0) return;
    Vector3 p = transform()->position();
    p.y = 0;
    if (p.magnitude() > threshold) Shift(-p);
}

}  // namespace fps
