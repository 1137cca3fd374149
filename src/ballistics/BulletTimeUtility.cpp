/*
 * Slows and restores the world by changing the engine's time scale and physics step together, and
 * passes the bullet's own scale on to the registered ballistics component.
 */
#include "ballistics/BulletTimeUtility.h"

#include "ballistics/SniperAndBallisticsSystem.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

namespace fps {

float BulletTimeUtility::SetActualTimescale(float ts) {
    const float before = Time::fixedDeltaTime();
    Time::setTimeScale(ts);
    // The step is scaled from its present value: 0.02 at a scale of 0.1 becomes 0.002.
    Time::setFixedDeltaTime(before * ts);
    return before;
}

void BulletTimeUtility::ResetActualTimescale(float physicsStep) {
    Time::setFixedDeltaTime(physicsStep);
    Time::setTimeScale(1);
}

void BulletTimeUtility::ResetActualTimescale() {
    const float scale = Time::timeScale();
    // The division must use the scale read before it is set to 1: 0.002 / 0.1 gives 0.02 again.
    if (scale > 0) Time::setFixedDeltaTime(Time::fixedDeltaTime() / scale);
    Time::setTimeScale(1);
}

void BulletTimeUtility::SetVirtualTimescale(float ts) {
    if (SniperAndBallisticsSystem* s = SniperAndBallisticsSystem::instance()) s->BulletTimeVirtualTimescale = ts;
}

void BulletTimeUtility::ResetVirtualTimescale() { SetVirtualTimescale(1); }

Vector3 BulletTimeUtility::GetRandomVector(Vector3 min, Vector3 max) {
    const float x = Random::Range(min.x, max.x);
    const float y = Random::Range(min.y, max.y);
    const float z = Random::Range(min.z, max.z);
    return {x, y, z};
}

float BulletTimeUtility::GetRandomNegation() { return Random::value() <= 0.5f ? -1.0f : 1.0f; }

}  // namespace fps
