#include "game/mapgen/MapZones.hpp"

#include "game/mapgen/GridAccess.hpp"
#include "game/mapgen/OpenTiles.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace nivlet {

namespace {

using Clock = GenerationRun::Clock;

constexpr int32_t openTile = tileValue(TileId::Open);

// Single precision on purpose: ties and strict comparisons between distances depend on it.
float squaredDistance(const vq::Vector& a, const vq::Vector& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

float euclidean(const vq::Vector& a, const vq::Vector& b) {
    return std::sqrt(squaredDistance(a, b));
}

float manhattan(const vq::Vector& a, const vq::Vector& b) {
    return std::abs(b.x - a.x) + std::abs(b.y - a.y);
}

// The smallest rectangle around a zone (a zone is never empty when this is asked).
struct Bounds {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

Bounds boundsOf(const Zone& zone) {
    Bounds bounds;
    if (zone.empty()) {
        return bounds;
    }
    bounds = {zone.front().x, zone.front().y, zone.front().x, zone.front().y};
    for (const auto& point : zone) {
        bounds.left = std::min(bounds.left, point.x);
        bounds.top = std::min(bounds.top, point.y);
        bounds.right = std::max(bounds.right, point.x);
        bounds.bottom = std::max(bounds.bottom, point.y);
    }
    return bounds;
}

// Never more than euclidean(point, q) for any q inside the bounds: every step of that calculation
// (difference, square, sum, root) rounds monotonically, and each coordinate gap to the rectangle
// is no larger than the gap to q.
float lowerBoundDistance(const vq::Vector& point, const Bounds& bounds) {
    float dx = 0.0f;
    float dy = 0.0f;
    if (bounds.left > point.x) {
        dx = bounds.left - point.x;
    } else if (point.x > bounds.right) {
        dx = point.x - bounds.right;
    }
    if (bounds.top > point.y) {
        dy = bounds.top - point.y;
    } else if (point.y > bounds.bottom) {
        dy = point.y - bounds.bottom;
    }
    return std::sqrt(dx * dx + dy * dy);
}

// Breadth-first fill of open tiles over a read-only grid, with the filled marks kept aside.
class ZoneFill {
public:
    explicit ZoneFill(const MapGrid& source) : grid(source) {
        for (const auto& column : grid) {
            rows = std::max(rows, column.size());
        }
        filled.assign(grid.size() * rows, 0);
    }

    bool isFilled(int32_t x, int32_t y) const { return filled[index(x, y)] != 0; }

    Zone zoneFrom(int32_t x, int32_t y) {
        Zone zone;
        zone.reserve(16);
        mark(zone, x, y);
        // The zone doubles as the queue: tiles are taken in the order they were added.
        for (size_t next = 0; next < zone.size(); ++next) {
            const int32_t cx = static_cast<int32_t>(zone[next].x);
            const int32_t cy = static_cast<int32_t>(zone[next].y);
            visit(zone, cx - 1, cy);
            visit(zone, cx + 1, cy);
            visit(zone, cx, cy - 1);
            visit(zone, cx, cy + 1);
        }
        return zone;
    }

private:
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(x) * rows + static_cast<size_t>(y);
    }

    void mark(Zone& zone, int32_t x, int32_t y) {
        filled[index(x, y)] = 1;
        zone.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }

    void visit(Zone& zone, int32_t x, int32_t y) {
        if (insideGrid(grid, x, y) && tileAt(grid, x, y) == openTile && !isFilled(x, y)) {
            mark(zone, x, y);
        }
    }

    const MapGrid& grid;
    size_t rows = 0;
    std::vector<uint8_t> filled;
};

PointPair noPair() {
    return {vq::Vector(0.0f, 0.0f), vq::Vector(0.0f, 0.0f)};
}

} // namespace

std::vector<Zone> findZones(const MapGrid& grid, GenerationRun& run) {
    if (grid.empty()) {
        run.reportError("FindZones: error 0 map empty!");
        return {};
    }
    const PointList open = findOpenCoords(grid, openTile, run);
    if (run.failed()) {
        run.reportError("FindZones: error 1 find open coords error!");
        return {};
    }
    // The joining loop asks for the zones after every connection it carves, which makes this the
    // generator's busiest routine. Instead of flood-filling a copy of the grid and listing its open
    // tiles again after every fill, it marks filled tiles in a flat array and walks the one list of
    // open tiles, starting a zone at each tile not yet filled. Both give the same zones in the
    // same order: each zone starts at the first unfilled open tile, column by column, and grows
    // breadth first with the neighbours in the order left, right, up, down. Once the open tiles
    // are listed the fill cannot fail, so there is no flood-fill error to report.
    ZoneFill fill(grid);
    std::vector<Zone> zones;
    for (const auto& point : open) {
        const int32_t x = truncateCoord(point.x);
        const int32_t y = truncateCoord(point.y);
        if (!fill.isFilled(x, y)) {
            zones.push_back(fill.zoneFrom(x, y));
        }
    }
    return zones;
}

vq::Vector findClosestPointInZone(const vq::Vector& point, const Zone& zone, GenerationRun& run) {
    if (zone.empty()) {
        run.reportError("find closest point in other zone: error 0 empty other points vector!");
        return vq::Vector(0.0f, 0.0f);
    }
    size_t best = 0;
    float bestSquared = squaredDistance(point, zone.front());
    float bestDistance = std::sqrt(bestSquared);
    for (size_t i = 1; i < zone.size(); ++i) {
        // The root never decreases as its argument grows, so a point whose squared distance is
        // not below the best one's cannot be strictly closer: the root is taken only for the few
        // points that might be. This loop is the generator's hottest.
        const float squared = squaredDistance(point, zone[i]);
        if (squared < bestSquared) {
            const float distance = std::sqrt(squared);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestSquared = squared;
                best = i;
            }
        }
    }
    return zone[best];
}

namespace {

// findSmallestConnectionLine that gives up once the deadline (when given) or the run's time has
// passed, with outOfTime set and no error reported.
PointPair searchConnectionLine(const Zone& startZone, const std::vector<Zone>& otherZones,
                               const Clock::time_point* deadline, bool& outOfTime,
                               GenerationRun& run) {
    outOfTime = false;
    if (startZone.empty()) {
        run.reportError("findSmallestConnectionLine: error 0 empty start zone!");
        return noPair();
    }
    if (otherZones.empty()) {
        run.reportError("findSmallestConnectionLine: error 1 empty other zones vector!");
        return noPair();
    }
    if (otherZones.front().empty()) {
        run.reportError("findSmallestConnectionLine: error 2 empty other zone vector 0!");
        return noPair();
    }
    std::vector<Bounds> bounds;
    bounds.reserve(otherZones.size());
    for (const auto& zone : otherZones) {
        bounds.push_back(boundsOf(zone));
    }
    PointPair best(startZone.front(), otherZones.front().front());
    float bestDistance = euclidean(best.first, best.second);
    WorkMeter meter;
    for (const auto& point : startZone) {
        int64_t work = 1;
        for (size_t j = 0; j < otherZones.size(); ++j) {
            ++work;
            if (otherZones[j].empty()) {
                run.reportError("findSmallestConnectionLine: error 2 empty other zone! other zones "
                                "index: " +
                                std::to_string(j) + "!");
                return noPair();
            }
            // Only a strictly closer point replaces the best, so a zone that cannot hold one is
            // skipped. This search dominates the joining of zones; the skip keeps it cheap.
            if (lowerBoundDistance(point, bounds[j]) >= bestDistance) {
                continue;
            }
            work += static_cast<int64_t>(otherZones[j].size());
            const vq::Vector closest = findClosestPointInZone(point, otherZones[j], run);
            if (run.failed()) {
                run.reportError("findSmallestConnectionLine: error 3 closest point search failed!");
                return noPair();
            }
            const float distance = euclidean(point, closest);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = PointPair(point, closest);
            }
        }
        // One pass over a large map can take far longer than the time limit, so the clock is
        // also looked at while it runs.
        if (meter.due(work) &&
            ((deadline != nullptr && Clock::now() >= *deadline) || run.runOutOfTime())) {
            outOfTime = true;
            return noPair();
        }
    }
    return best;
}

} // namespace

PointPair findSmallestConnectionLine(const Zone& startZone, const std::vector<Zone>& otherZones,
                                     GenerationRun& run) {
    bool outOfTime = false;
    return searchConnectionLine(startZone, otherZones, nullptr, outOfTime, run);
}

int32_t eliminateDisperateZones(MapGrid& grid, RandomEngine& engine, const MapSettings& settings,
                                GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("eliminateDisperateZones: error 0 empty map!");
    }
    const Clock::time_point start = Clock::now();
    const int64_t limitMillis = static_cast<int64_t>(settings.timeoutSeconds) * 990;
    const Clock::time_point deadline = start + std::chrono::milliseconds(limitMillis);

    std::vector<Zone> zones = findZones(grid, run);
    if (zones.empty()) {
        return run.reportError("eliminateDisperateZones: error 5 no open zones found!");
    }
    Zone startZone = std::move(zones.back());
    zones.pop_back();
    while (!zones.empty()) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        // Inside a run, the run's own limit (which started earlier) counts as well.
        if (elapsed >= limitMillis || run.runOutOfTime()) {
            return run.reportError("eliminateDisperateZones: error 3 process timeout!");
        }
        bool outOfTime = false;
        const PointPair line = searchConnectionLine(startZone, zones, &deadline, outOfTime, run);
        if (outOfTime) {
            return run.reportError("eliminateDisperateZones: error 3 process timeout!");
        }
        if (run.failed()) {
            return run.reportError(
                "eliminateDisperateZones: error 4 connection line search failed!");
        }
        const vq::Vector& p = line.first;
        const vq::Vector& q = line.second;
        const int32_t kind =
            manhattan(p, q) > 7.0f ? randomInt(engine, 0, 1) : randomInt(engine, 0, 2);
        const int32_t px = truncateCoord(p.x);
        const int32_t py = truncateCoord(p.y);
        const int32_t qx = truncateCoord(q.x);
        const int32_t qy = truncateCoord(q.y);
        if (kind == 0) {
            drawLine(grid, diagLinePoints(px, py, qx, qy), run);
            if (run.failed()) {
                return run.reportError(
                    "eliminateDisperateZones: error 6 connection line draw failed!");
            }
        } else if (kind == 1) {
            const bool first = randomInt(engine, 0, 1) == 1;
            const bool second = randomInt(engine, 0, 1) == 1;
            drawLine(grid, rightAngleLinePoints(px, py, qx, qy, first, second), run);
            if (run.failed()) {
                return run.reportError(
                    "eliminateDisperateZones: error 6 connection line draw failed!");
            }
        } else {
            // Covers |dx| by |dy| tiles from the smaller corner, so it may stop one short of Q;
            // the next pass then simply finds this pair (or a closer one) again.
            const vq::Box box(vq::Vector(std::min(p.x, q.x), std::min(p.y, q.y)),
                              static_cast<float>(std::max(1, std::abs(qx - px))),
                              static_cast<float>(std::max(1, std::abs(qy - py))));
            drawSquare(grid, box, run);
            if (run.failed()) {
                return run.reportError(
                    "eliminateDisperateZones: error 6 connection box draw failed!");
            }
        }
        zones = findZones(grid, run);
        if (zones.empty()) {
            return run.reportError(
                "eliminateDisperateZones: error 7 no open zones found after joining!");
        }
        startZone = std::move(zones.back());
        zones.pop_back();
    }
    return 0;
}

PointPair findAngleLineClosestToDistance(const MapGrid& grid, RandomEngine& engine,
                                         int32_t distance, DistanceMetric metric,
                                         GenerationRun& run) {
    if (grid.empty()) {
        run.reportError("findAngleLineClosestToDistance: error 0 empty map!");
        return noPair();
    }
    if (distance < 1) {
        run.reportError("findAngleLineClosestToDistance: error 1 invalid distance of: " +
                        std::to_string(distance) + "!");
        return noPair();
    }
    const PointList candidates = generateRandomOpenCoordList(grid, engine, openTile, run);
    if (run.failed()) {
        run.reportError("findAngleLineClosestToDistance: error 2 avalable point retreival failed!");
        return noPair();
    }
    if (candidates.size() < 2) {
        run.reportError(
            "findAngleLineClosestToDistance: error 4 too few avalable points! avalable points: " +
            std::to_string(candidates.size()) + "!");
        return noPair();
    }
    const auto length = [metric](const vq::Vector& a, const vq::Vector& b) {
        return metric == DistanceMetric::Euclidean ? euclidean(a, b) : manhattan(a, b);
    };
    const float wanted = static_cast<float>(distance);
    PointPair best(candidates[0], candidates[1]);
    float bestLength = length(best.first, best.second);
    WorkMeter meter;
    for (const auto& a : candidates) {
        // Every pair is compared; inside a run whose time is up the search ends with the best
        // pair so far, and the run stops at its next timeout check.
        if (meter.due(static_cast<int64_t>(candidates.size())) && run.runOutOfTime()) {
            break;
        }
        for (const auto& b : candidates) {
            if (a == b) {
                continue;
            }
            const float candidateLength = length(a, b);
            if (std::abs(bestLength - wanted) > std::abs(candidateLength - wanted)) {
                best = PointPair(a, b);
                bestLength = candidateLength;
            }
        }
    }
    return best;
}

} // namespace nivlet
