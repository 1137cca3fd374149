#pragma once
/// The scene's list of live NPC agents, on the object named "NPC Manager":
/// agents add themselves on their first frame and leave when they die. It
/// answers the closest-target query by faction and passes the player's move
/// orders to his followers.
///
/// Factions: 1 is the player's side and treats 2 and 3 as hostile; 2 treats 1
/// and 3; 3 treats every faction but 3; any other value treats none. Every
/// faction but 1 may pick the player; 1 only while it hunts him.

#include <cstdint>
#include <vector>

#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"

namespace fps {

class NpcAgent;

class NpcRegistry : public Behaviour, public SquadOrders, public NavigationContacts {
public:
    static constexpr const char* kObjectName = "NPC Manager";

    /// The registry on the active object named "NPC Manager", or null.
    static NpcRegistry* Find();

    /// Appends `agent` (once) at the end of the list.
    void Register(NpcAgent& agent);
    void Unregister(NpcAgent& agent);
    bool Contains(const NpcAgent& agent) const;
    /// Live agents in registration order.
    std::vector<NpcAgent*> Npcs() const;
    int count() const;

    /// Whether an NPC of faction `searcher` treats faction `other` as hostile.
    static bool IsHostile(int searcher, int other);

    /// Picks `caller`'s target within `range` metres of `position`:
    /// 1. nearest = range; the player's range is `range` when the caller has
    ///    heard him, else range x sneakRangeMod while he crouches and
    ///    range x sneakRangeMod x 0.75 while he is prone.
    /// 2. The nearest usable hostile agent other than the caller nearer than
    ///    range (ties keep the earlier one in the list).
    /// 3. The player, when the caller's faction is not 1 and he is within his
    ///    range and nearer than that agent, or when the caller hunts him
    ///    (TargetPlayer); otherwise the agent found (TargetNpc); otherwise no
    ///    change.
    /// Budget: agents are put in a grid of cells on x/z once a frame (and
    /// again when the list changes); a query visits rings of cells round
    /// the caller, nearest first, until a ring lies beyond the best found
    /// (padded by kGridSlack for moves made since), so a frame of N queries
    /// costs O(N) plus the agents really near each caller. An agent
    /// teleported farther than that after the first query of a frame is
    /// seen at its new place from the next frame.
    void FindClosestTarget(NpcAgent& caller, Vector3 position, float range, int faction);
    /// Metres a query's range is padded by in the grid (see FindClosestTarget).
    static constexpr float kGridSlack = 4.0f;

    /// The player's move order: every agent of faction 1 that does not lead
    /// the player and follows him or is on an ordered move goes to `point`
    /// (GoToPosition(point, run)) and stops following; the first of them in
    /// list order that has a move-order line says it (one voice per order).
    /// Returns the number of agents ordered.
    int OrderFollowers(Vector3 point, bool run);
    /// The player's order: OrderFollowers(point, running).
    void MoveFollowers(Vector3 point) override { OrderFollowers(point, true); }
    /// Every live agent with its position, faction and whether it is onto the player.
    void CollectContacts(std::vector<NavigationContact>& out) const override;

private:
    struct Entry {
        Ref<Behaviour> owner;
        NpcAgent* agent;
    };
    NpcAgent* Live(const Entry& e) const { return e.owner ? e.agent : nullptr; }
    /// Buckets every live agent by its x/z cell (counting sort, list order kept).
    void BuildGrid();
    std::vector<Entry> npcs_;

    // The grid: cells of cellSize_ metres from (gridMinX_, gridMinZ_);
    // cellStart_[c] .. cellStart_[c + 1] index cellItems_, which holds
    // indices into npcs_.
    int gridFrame_ = -1;
    bool gridStale_ = true;
    float gridMinX_ = 0, gridMinZ_ = 0, cellSize_ = 1;
    int gridW_ = 0, gridH_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellItems_;
    std::vector<std::uint32_t> itemCell_;  // scratch: each entry's cell, or none
    std::vector<std::uint32_t> cellFill_;  // scratch: next free place of each cell
};

}  // namespace fps
