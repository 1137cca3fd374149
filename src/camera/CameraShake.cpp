/*
 * Plays the listed shakes on this object's local pose. AddShake puts a record at full time before
 * listing it, and LateUpdate plays each entry through PlayShake, then asks the record whether it
 * still lives.
 */
#include "camera/CameraShake.h"

namespace fps {

void CameraShake::AddShake(const std::shared_ptr<Shake>& shake) {
    if (!shake) return;
    shake->Initialize();
    shakes.push_back(shake);
}

void CameraShake::PlayShake(Shake& shake) {
    Transform* t = transform();
    Vector3 p = t->localPosition();
    Vector3 e = t->localEulerAngles();
    // Each getter also runs down its channel's clock, so a channel outside the target is left
    // uncalled and keeps its time.
    switch (shake.GetTarget()) {
        case Target::Both:
            p += shake.GetPositionNoise();
            e += shake.GetRotationNoise();
            break;
        case Target::Rotation: e += shake.GetRotationNoise(); break;
        case Target::Position: p += shake.GetPositionNoise(); break;
        default: break;
    }
    t->setLocalPosition(p);
    t->setLocalRotation(Quaternion::Euler(e));
}

void CameraShake::LateUpdate() {
    // Counting down means an erase shifts only entries already played this frame. With two
    // entries, i is 1, then 0.
    for (size_t i = shakes.size(); i-- > 0;) {
        // A shake listed twice plays twice; each entry is judged after its own play.
        const std::shared_ptr<Shake> s = shakes[i];
        PlayShake(*s);
        if (!s->IsAlive()) shakes.erase(shakes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace fps
