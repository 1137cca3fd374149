#include "kit/NpcRegistry.h"

#include <algorithm>
#include <cmath>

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
    gridStale_ = true;
}

void NpcRegistry::Unregister(NpcAgent& agent) {
    npcs_.erase(std::remove_if(npcs_.begin(), npcs_.end(),
                               [&](const Entry& e) { return !e.owner || e.agent == &agent; }),
                npcs_.end());
    gridStale_ = true;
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
    float playerRange = range;
    if (player && !caller.hasHeardPlayer()) {
        if (player->crouched()) {
            playerRange = range * caller.sneakRangeFactor();
        } else if (player->prone()) {
            playerRange = range * caller.sneakRangeFactor() * 0.75f;
        }
    }

    if (gridStale_ || gridFrame_ != Time::frameCount()) BuildGrid();
    NpcAgent* best = nullptr;
    std::uint32_t bestIndex = 0;
    if (gridW_ > 0 && range > 0 && std::isfinite(position.x) && std::isfinite(position.z)) {
        // Rings of cells round the caller's cell, nearest first; a ring whose
        // nearest point lies beyond the best found so far (or the range)
        // cannot hold a better one. The grid is on x/z and a 3D distance is
        // never below the flat one, so the rings hold every candidate.
        const auto cellOf = [this](float v, float min, int count) {
            return static_cast<int>(std::clamp(std::floor((v - min) / cellSize_), 0.0f, static_cast<float>(count - 1)));
        };
        const int cx = cellOf(position.x, gridMinX_, gridW_), cz = cellOf(position.z, gridMinZ_, gridH_);
        // How far the caller may be outside its (clamped) cell, plus moves since the grid was made.
        const float outside = std::max(0.0f, gridMinX_ - position.x) +
                              std::max(0.0f, position.x - (gridMinX_ + cellSize_ * static_cast<float>(gridW_))) +
                              std::max(0.0f, gridMinZ_ - position.z) +
                              std::max(0.0f, position.z - (gridMinZ_ + cellSize_ * static_cast<float>(gridH_)));
        const int lastRing = std::max({cx, gridW_ - 1 - cx, cz, gridH_ - 1 - cz});
        const auto visit = [&](int x, int z) {
            const int cell = z * gridW_ + x;
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const std::uint32_t index = cellItems_[k];
                NpcAgent* a = Live(npcs_[index]);
                // Friends first: most of a crowd is on the caller's side, and
                // its faction is cheaper to read than its place.
                if (!a || a == &caller || !IsHostile(faction, a->faction()) || !a->usable()) continue;
                const float d = Vector3::Distance(position, a->agentTransform()->position());
                // Nearest first; among equals the earlier in the list, as a scan in list order would.
                if (d < range && (d < nearest || (best && d == nearest && index < bestIndex))) {
                    nearest = d;
                    best = a;
                    bestIndex = index;
                }
            }
        };
        for (int ring = 0; ring <= lastRing; ++ring) {
            // Every point of ring r is at least (r - 1) cells from the caller.
            const float ringNear = static_cast<float>(ring - 1) * cellSize_ - outside - kGridSlack;
            if (ringNear > nearest) break;
            const int x0 = cx - ring, x1 = cx + ring, z0 = cz - ring, z1 = cz + ring;
            for (int x = std::max(x0, 0); x <= std::min(x1, gridW_ - 1); ++x) {
                if (z0 >= 0) visit(x, z0);
                if (z1 < gridH_ && ring > 0) visit(x, z1);
            }
            for (int z = std::max(z0 + 1, 0); z <= std::min(z1 - 1, gridH_ - 1); ++z) {
                if (x0 >= 0) visit(x0, z);
                if (x1 < gridW_ && ring > 0) visit(x1, z);
            }
        }
    }

    if ((faction != 1 && player && playerDist < playerRange && playerDist < nearest) || caller.huntsPlayer()) {
        caller.TargetPlayer();
    } else if (best) {
        caller.TargetNpc(*best);
    }
}

void NpcRegistry::BuildGrid() {
    gridFrame_ = Time::frameCount();
    gridStale_ = false;
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    constexpr float kCell = 8.0f;
    constexpr int kMaxCellsPerSide = 256;
    float minX = Mathf::Infinity, minZ = Mathf::Infinity, maxX = -Mathf::Infinity, maxZ = -Mathf::Infinity;
    for (const Entry& e : npcs_) {
        NpcAgent* a = Live(e);
        if (!a) continue;
        const Vector3 p = a->agentTransform()->position();
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    if (!(minX <= maxX)) {
        gridW_ = gridH_ = 0;
        return;
    }
    const float extent = std::max(maxX - minX, maxZ - minZ);
    cellSize_ = std::max(kCell, extent / static_cast<float>(kMaxCellsPerSide - 1));
    gridMinX_ = minX;
    gridMinZ_ = minZ;
    gridW_ = static_cast<int>((maxX - minX) / cellSize_) + 1;
    gridH_ = static_cast<int>((maxZ - minZ) / cellSize_) + 1;
    const std::size_t cells = static_cast<std::size_t>(gridW_) * static_cast<std::size_t>(gridH_);
    cellStart_.assign(cells + 1, 0);
    itemCell_.assign(npcs_.size(), kNone);
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        NpcAgent* a = Live(npcs_[i]);
        if (!a) continue;
        const Vector3 p = a->agentTransform()->position();
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        const int x = std::min(gridW_ - 1, static_cast<int>((p.x - minX) / cellSize_));
        const int z = std::min(gridH_ - 1, static_cast<int>((p.z - minZ) / cellSize_));
        itemCell_[i] = static_cast<std::uint32_t>(z * gridW_ + x);
        ++cellStart_[itemCell_[i] + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(cellStart_[cells]);
    // Filled in list order, so each cell lists its agents in list order.
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        if (itemCell_[i] == kNone) continue;
        cellItems_[cellFill_[itemCell_[i]]++] = static_cast<std::uint32_t>(i);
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
