#pragma once
// A tiny shooting range: the ballistics component, a fire point at the
// origin looking down +Z, a weapon muzzle beside it, a hidden visible bullet,
// and builders for walls and targets. Every class-level event is cleared
// before and after each test, and a recorder logs what they carry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ballistics/BulletProperties.h"
#include "ballistics/BulletTimeTarget.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

namespace fps::test {

using Ballistics = SniperAndBallisticsSystem;

inline void ClearBallisticsEvents() {
    Ballistics::EPenetrationInHit.Clear();
    Ballistics::EPenetrationOutHit.Clear();
    Ballistics::ERicochetHit.Clear();
    Ballistics::ENormalHit.Clear();
    Ballistics::EAnyHit.Clear();
    Ballistics::EBulletActivated.Clear();
    Ballistics::EZeroDistanceChanged.Clear();
    Ballistics::EBulletTimeStarted.Clear();
    Ballistics::EBulletTimeUpdated.Clear();
    Ballistics::EBulletTimePathFinished.Clear();
    Ballistics::EBulletTimeEnded.Clear();
}

// One raised event as a listener saw it.
struct EventRecord {
    std::string name;
    std::uint64_t frame = 0;
    double gameTime = 0;
    double realTime = 0;
    float timeScale = 1;
    BulletPoint point;                  // hit events
    float a = 0, b = 0;                 // updated: distanceTravelled, totalDistance; started: totalDistance in b
    Transform* bullet = nullptr;        // started
    Transform* hitTarget = nullptr;     // started
    std::vector<BulletPoint> path;      // started
};

class EventRecorder {
public:
    std::vector<EventRecord> events;

    void ListenToHits() {
        auto hit = [this](const char* name) {
            return [this, name](const BulletPoint& p) {
                EventRecord r = Now(name);
                r.point = p;
                events.push_back(std::move(r));
            };
        };
        Ballistics::ENormalHit.Subscribe(this, hit("ENormalHit"));
        Ballistics::EAnyHit.Subscribe(this, hit("EAnyHit"));
        Ballistics::EPenetrationInHit.Subscribe(this, hit("EPenetrationInHit"));
        Ballistics::EPenetrationOutHit.Subscribe(this, hit("EPenetrationOutHit"));
        Ballistics::ERicochetHit.Subscribe(this, hit("ERicochetHit"));
    }
    void ListenToBulletTime() {
        Ballistics::EBulletTimeStarted.Subscribe(
            this, [this](Transform* bullet, Transform* target, std::vector<BulletPoint>& path, float total) {
                EventRecord r = Now("EBulletTimeStarted");
                r.bullet = bullet;
                r.hitTarget = target;
                r.path = path;
                r.b = total;
                events.push_back(std::move(r));
            });
        Ballistics::EBulletTimeUpdated.Subscribe(this, [this](float travelled, float total) {
            EventRecord r = Now("EBulletTimeUpdated");
            r.a = travelled;
            r.b = total;
            events.push_back(std::move(r));
        });
        Ballistics::EBulletTimePathFinished.Subscribe(
            this, [this] { events.push_back(Now("EBulletTimePathFinished")); });
        Ballistics::EBulletTimeEnded.Subscribe(this, [this] { events.push_back(Now("EBulletTimeEnded")); });
    }
    void ListenToZeroDistance() {
        Ballistics::EZeroDistanceChanged.Subscribe(this, [this] { events.push_back(Now("EZeroDistanceChanged")); });
    }

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    const EventRecord* First(const std::string& name) const {
        for (const auto& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
    const EventRecord* Last(const std::string& name) const {
        const EventRecord* found = nullptr;
        for (const auto& e : events)
            if (e.name == name) found = &e;
        return found;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }

private:
    static EventRecord Now(const char* name) {
        EventRecord r;
        r.name = name;
        r.frame = static_cast<std::uint64_t>(Time::frameCount());
        r.gameTime = Time::timeAsDouble();
        r.realTime = Time::unscaledTimeAsDouble();
        r.timeScale = Time::timeScale();
        return r;
    }
};

class BallisticsFixture : public EngineFixture {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    BallisticsFixture() {
        ClearBallisticsEvents();
        Random::InitState(20240611);
        GameObject* go = GameObject::Create("Ballistics");
        system = go->AddComponent<Ballistics>();
        fire = GameObject::Create("Fire")->transform();
        muzzle = GameObject::Create("Muzzle")->transform();
        muzzle->setPosition({0.2f, -0.1f, 0.5f});
        GameObject* b = GameObject::Create("Bullet");
        b->SetActive(false);
        bullet = b->transform();
        system->m_zeroDistances = {100, 200, 300};
        system->m_rayMask = kAllLayers;
        system->SetFireTransform(fire);
    }
    ~BallisticsFixture() override { ClearBallisticsEvents(); }

public:  // scene builders, also for scene-building lambdas in tables

    /// A calculated record flying at `velocity` m/s.
    std::shared_ptr<BulletProperties> Record(float velocity = 500, float mass = 16, float lifeTime = 3) {
        auto p = std::make_shared<BulletProperties>();
        p->m_muzzleVelocityInMetric = velocity;
        p->m_massInMetric = mass;
        p->m_lifeTime = lifeTime;
        system->ActivateBullet(*p);
        return p;
    }

    /// An axis-aligned box; `center` and `size` in metres.
    BoxCollider* Box(const char* name, Vector3 center, Vector3 size, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(center);
        go->setLayer(layer);
        BoxCollider* c = go->AddComponent<BoxCollider>();
        c->setSize(size);
        return c;
    }
    /// A wall across the line of fire whose near face is at z = `face`.
    BoxCollider* WallAt(float face, const char* name = "Wall", float depth = 1) {
        return Box(name, {0, 0, face + depth * 0.5f}, {20, 20, depth});
    }
    /// A bullet-time target whose near face is at z = `face`, its centre `depth` / 2 behind it.
    BulletTimeTarget* TargetAt(float face, float depth = 1) {
        BoxCollider* c = Box("Target", {0, 0, face + depth * 0.5f}, {4, 4, depth});
        return c->gameObject()->AddComponent<BulletTimeTarget>();
    }
    /// Bullet time on, a listener on the start event, every shot a candidate.
    void EnableBulletTime() {
        system->SetUseBulletTime(true);
        system->SetBulletTimeChance(1);
        recorder.ListenToBulletTime();
    }
    void Shoot(const std::shared_ptr<BulletProperties>& p) { system->FireBallisticsBullet(p, muzzle, bullet); }

    Ballistics* system = nullptr;
    Transform* fire = nullptr;
    Transform* muzzle = nullptr;
    Transform* bullet = nullptr;
    EventRecorder recorder;
};

}  // namespace fps::test
