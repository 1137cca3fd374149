/*
 * Keeps a list of entries, each pairing an owner reference with a raw agent pointer, and answers
 * target, order and radar queries by walking it in registration order. The owner reference alone
 * tells whether an entry is still live, so an agent pointer is followed only after that test
 * passes. Queries skip dead entries; registering a new agent or unregistering one removes them.
 */
#include "kit/NpcRegistry.h"

#include <algorithm>

#include "kit/NpcAgent.h"
#include "kit/NpcPlayer.h"

namespace fps {

NpcRegistry* NpcRegistry::Find() {
    static Ref<NpcRegistry> cached;
    // A cached registry is reused only while its object is active in the hierarchy. Otherwise the
    // lookup runs again and may store null, so a miss is retried on the next call.
    if (NpcRegistry* r = cached.get(); r && r->gameObject()->activeInHierarchy()) return r;
    GameObject* go = GameObject::Find(kObjectName);
    cached = go ? go->GetComponent<NpcRegistry>() : nullptr;
    return cached.get();
}

void NpcRegistry::Register(NpcAgent& agent) {
    if (Contains(agent)) return;
    // Drop the dead on the way: the list only grows with live agents.
    npcs_.erase(std::remove_if(npcs_.begin(), npcs_.end(), [](const Entry& e) { return !e.owner; }), npcs_.end());
    npcs_.push_back({Ref<Behaviour>(&agent.agentComponent()), &agent});
}

void NpcRegistry::Unregister(NpcAgent& agent) {
    npcs_.erase(std::remove_if(npcs_.begin(), npcs_.end(),
                               [&](const Entry& e) { return !e.owner || e.agent == &agent; }),
                npcs_.end());
}

bool NpcRegistry::Contains(const NpcAgent& agent) const {
    return std::any_of(npcs_.begin(), npcs_.end(), [&](const Entry& e) { return e.owner && e.agent == &agent; });
}

std::vector<NpcAgent*> NpcRegistry::Npcs() const {
    std::vector<NpcAgent*> out;
    for (const Entry& e : npcs_) {
        if (NpcAgent* a = Live(e)) out.push_back(a);
    }
    return out;
}

int NpcRegistry::count() const {
    return static_cast<int>(std::count_if(npcs_.begin(), npcs_.end(), [](const Entry& e) { return e.owner; }));
}

bool NpcRegistry::IsHostile(int searcher, int other) {
    switch (searcher) {
        case 1: return other == 2 || other == 3;
        case 2: return other == 1 || other == 3;
        // Hostility need not be mutual: 3 treats an unlisted faction such as 7 as hostile, while 7
        // falls to the default and treats nobody so.
        case 3: return other != 3;
        default: return false;
    }
}

void NpcRegistry::FindClosestTarget(NpcAgent& caller, Vector3 position, float range, int faction) {
    float nearest = range;
    NpcPlayer* player = NpcPlayer::Current();
    const float playerDist = player ? Vector3::Distance(position, player->playerTransform()->position()) : Mathf::Infinity;
    // With range 40 and a sneak factor of 0.5, an unheard player is noticed within 20 while
    // crouched and within 15 while prone.
    float playerRange = range;
    if (player && !caller.hasHeardPlayer()) {
        if (player->crouched()) {
            playerRange = range * caller.sneakRangeFactor();
        } else if (player->prone()) {
            playerRange = range * caller.sneakRangeFactor() * 0.75f;
        }
    }

    NpcAgent* best = nullptr;
    for (const Entry& e : npcs_) {
        NpcAgent* a = Live(e);
        if (!a || a == &caller || !a->usable()) continue;
        const float d = Vector3::Distance(position, a->agentTransform()->position());
        if (d < range && d < nearest && IsHostile(faction, a->faction())) {
            nearest = d;
            best = a;
        }
    }

    // By now nearest is the best agent's distance, or the full range if none was found. With an
    // agent at 12, a player at 10 within his own range wins, but at 12 he loses the tie. Hunting
    // skips all of these tests.
    if ((faction != 1 && player && playerDist < playerRange && playerDist < nearest) || caller.huntsPlayer()) {
        caller.TargetPlayer();
    } else if (best) {
        caller.TargetNpc(*best);
    }
}

int NpcRegistry::OrderFollowers(Vector3 point, bool run) {
    int ordered = 0;
    bool spoke = false;
    // Orders may change the list (an agent's voice never does, but be safe).
    const std::vector<NpcAgent*> agents = Npcs();
    for (NpcAgent* a : agents) {
        // An agent sent off by an earlier order has stopped following, so the ordered-move test is
        // what lets a new order redirect it.
        if (a->leadsPlayer() || a->faction() != 1 || !(a->followsPlayer() || a->onOrderedMove())) continue;
        a->GoToPosition(point, run);
        a->StopFollowing();
        ++ordered;
        if (!spoke) spoke = a->SayMoveOrder();
    }
    return ordered;
}

}  // namespace fps

namespace fps {

void NpcRegistry::CollectContacts(std::vector<NavigationContact>& out) const {
    out.clear();
    for (const Entry& e : npcs_) {
        NpcAgent* a = Live(e);
        // Live agents that are not usable are left out, as in the target search, so the result can
        // be shorter than count().
        if (!a || !a->usable()) continue;
        out.push_back({a->agentTransform()->position(), a->faction(), a->alerted()});
    }
}

}  // namespace fps
