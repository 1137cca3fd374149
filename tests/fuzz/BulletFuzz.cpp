// Bullet records: parse, then zero a good record as the weapon does when it
// first fires (a record must never make the zeroing march misbehave).
#include "ballistics/BulletFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const BulletLoadResult r = ParseBulletRecord(fuzz::AsText(data, size), "bullet.json");
    if (!r.ok()) {
        fuzz::RequireMessage(r.error, "bullet.json");
        fuzz::Require(r.properties == nullptr, "a bad file gave a record");
        return 0;
    }
    fuzz::Require(r.properties != nullptr, "a good file gave no record");
    BulletProperties& p = *r.properties;
    fuzz::Require(p.m_calculatedTrajectoryInfo.empty() && !p.m_zeroCalculated, "a fresh record is already zeroed");
    fuzz::Require(p.MuzzleVelocity() > 0, "a record with a muzzle velocity not above 0");
    fuzz::Require(p.LifeTime() <= kMaxBulletLifeTime, "a flight longer than the limit");
    const BulletTrajectoryInfo info = p.CalculateTrajectoryForDistance(300.0f, Vector3(0, 0, 1), 0.0f, false);
    fuzz::Require(info.m_time >= 0, "a negative march time");
    return 0;
}
