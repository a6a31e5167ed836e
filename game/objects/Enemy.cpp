/*
 * Moves the bugs about at random and places new ones at a distance from the owl. A bug counts step
 * events and, when its interval is full, picks among the neighbouring tiles that are inside the
 * window and free of trees and other bugs. Spawning first searches outward from the owl over the
 * same tile steps, then draws a far enough free cell for each bug. Stepping and spawning draw from
 * separate generators, so the number of steps taken does not shift where later bugs appear.
 */
#include "game/objects/Enemy.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/RunInputs.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/AssetLabels.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/objects/TileSteps.hpp"
#include "game/objects/Tree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nivlet {

namespace {

// Each generator is seeded once, apart from the map's own: from the random device in play, from
// the record in a replay.
vq::Random& stepRandom() {
    static vq::Random generator{vq::drawSeed("bugs-step")};
    return generator;
}

vq::Random& spawnRandom() {
    static vq::Random generator{vq::drawSeed("bugs-spawn")};
    return generator;
}

// The count must be above 0; both callers return early on an empty candidate list.
size_t pickIndex(vq::Random& generator, size_t count) {
    return generator.below(static_cast<uint32_t>(count));
}

// Packs a cell into one map key: column 3, row 5 gives 3 * 2^32 + 5. The unsigned cast keeps a
// negative row from spreading its sign bits over the column.
int64_t cellKey(int32_t column, int32_t row) {
    return (static_cast<int64_t>(column) << 32) | static_cast<uint32_t>(row);
}

int32_t roundCell(float value) {
    return static_cast<int32_t>(std::lround(value));
}

} // namespace

Enemy::Enemy() {
    setType(enemyType);
    setSprite(assets::enemySprite);
    setSolidness(vq::Solidness::Solid);
    subscribeTo(*this, {vq::stepEvent});
}

int32_t Enemy::eventHandler(const vq::Event& event) {
    if (event.getType() != vq::stepEvent || paused) {
        return 0;
    }
    ++stepCounter;
    // The counter restarts even if the step fails, so a bug that is boxed in waits a full interval
    // before it tries again.
    if (stepCounter >= moveInterval) {
        stepCounter = 0;
        moveRandomly();
    }
    return 1;
}

void Enemy::setPaused(bool pause) {
    // A second pause in a row would otherwise save the frozen -1 as the count to restore, and the
    // bug would never wriggle again.
    if (pause == paused) {
        return;
    }
    paused = pause;
    vq::Animation& animation = getAnimation();
    if (pause) {
        wriggleCount = animation.getSlowdownCount();
        animation.setSlowdownCount(-1);
    } else {
        animation.setSlowdownCount(wriggleCount);
    }
}

bool Enemy::moveRandomly() {
    vq::WorldManager& world = vq::WorldManager::getInstance();
    std::vector<vq::Vector> candidates;
    for (size_t direction = 0; direction < tileSteps.size(); ++direction) {
        const vq::Vector candidate = getPosition() + tileStep(direction);
        if (!insideWindow(candidate)) {
            continue;
        }
        bool blocked = false;
        for (const vq::Object* other : world.collisionsAt(this, candidate)) {
            // The owl does not block a step, so a bug can move onto it; the collision then kills
            // the owl.
            if (other->getType() == treeType || other->getType() == enemyType) {
                blocked = true;
                break;
            }
        }
        if (!blocked) {
            candidates.push_back(candidate);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    world.moveObject(this, candidates[pickIndex(stepRandom(), candidates.size())]);
    return true;
}

int32_t spawnEnemies(int32_t count, int32_t moveInterval, const vq::Object* owl) {
    if (count <= 0 || owl == nullptr) {
        return 0;
    }
    vq::WorldManager& world = vq::WorldManager::getInstance();

    std::unordered_set<int64_t> treeCells;
    for (const vq::Object* tree : world.objectsByType(treeType)) {
        treeCells.insert(
            cellKey(roundCell(tree->getPosition().x), roundCell(tree->getPosition().y)));
    }

    // Hop distances from the owl; only trees and the window edge block the search.
    struct Cell {
        int32_t column;
        int32_t row;
    };
    // Steps are two columns wide, so the search stays on columns an even distance from the owl's:
    // from column 40 it reaches 38 and 42, never 41.
    const Cell start{roundCell(owl->getPosition().x), roundCell(owl->getPosition().y)};
    std::unordered_map<int64_t, int32_t> distance{{cellKey(start.column, start.row), 0}};
    std::vector<Cell> reached{start};
    std::queue<Cell> frontier;
    frontier.push(start);
    int32_t farthest = 0;
    while (!frontier.empty()) {
        const Cell cell = frontier.front();
        frontier.pop();
        const int32_t next = distance[cellKey(cell.column, cell.row)] + 1;
        for (const auto& offset : tileSteps) {
            const Cell neighbour{cell.column + offset[0], cell.row + offset[1]};
            const int64_t key = cellKey(neighbour.column, neighbour.row);
            if (!insideWindow(neighbour.column, neighbour.row) || treeCells.count(key) != 0 ||
                distance.count(key) != 0) {
                continue;
            }
            // Recorded when the cell is queued, which keeps it from being queued twice;
            // breadth-first order makes this first distance the shortest.
            distance[key] = next;
            farthest = std::max(farthest, next);
            reached.push_back(neighbour);
            frontier.push(neighbour);
        }
    }
    // On a cramped map the demand drops to the farthest cell reached: 25 hops give a minimum of
    // 10, 6 hops give 6. At 0 only the owl's cell was reached, and the d >= 1 test below rules
    // that out.
    const int32_t minimumDistance = std::min(farthest, 10);

    // Candidates in increasing column, then row.
    std::sort(reached.begin(), reached.end(), [](const Cell& a, const Cell& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });

    for (int32_t created = 0; created < count; ++created) {
        // Rebuilt for each bug, so the collision query reflects the world after the previous
        // placement. The query uses the owl as the probe, since the bug does not exist yet.
        std::vector<vq::Vector> candidates;
        for (const Cell& cell : reached) {
            const int32_t d = distance[cellKey(cell.column, cell.row)];
            const vq::Vector at(static_cast<float>(cell.column), static_cast<float>(cell.row));
            if (d >= minimumDistance && d >= 1 && world.collisionsAt(owl, at).empty()) {
                candidates.push_back(at);
            }
        }
        if (candidates.empty()) {
            return created;
        }
        auto* enemy = new Enemy();
        enemy->setPosition(candidates[pickIndex(spawnRandom(), candidates.size())]);
        if (moveInterval >= 1) {
            enemy->setMoveInterval(moveInterval);
        }
    }
    return count;
}

} // namespace nivlet
