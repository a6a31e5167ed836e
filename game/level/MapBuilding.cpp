// Turning a finished grid into the objects of a map, a set number of tiles per frame.
#include "engine/world/WorldManager.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"

#include <string>

namespace nivlet {

namespace {

// Both ends of the range count as valid, so 0 and maxAltitude pass.
bool validAltitude(int32_t altitude) {
    return altitude >= 0 && altitude <= vq::Object::maxAltitude;
}

// Gives a new object its altitude and its place, the map origin plus the cursor's running offset.
// buildMapV2 accepts a state from its caller, so the altitude is tested again here; one out of
// range leaves the object at the altitude it was constructed with.
void placeBuilt(vq::Object* object, const BuildState& state) {
    if (validAltitude(state.altitude)) {
        object->setAltitude(state.altitude);
    }
    object->setPosition(state.origin + state.offset);
}

} // namespace

// Checks the settings and the grid, then fills buildState for buildMapV2 to work through; it
// creates no object itself. The first check that fails ends the call with -1, before buildState is
// touched, so the state of an earlier build survives a refused one.
int32_t MapBuilder::buildMap(const MapSettings& settings, const MapGrid& grid,
                             vq::Object* owlObject) {
    GenerationRun& run = getRun();
    // Over-time is measured from here, over the building alone.
    run.restartTimer();
    // Each failed check goes through here: the message is logged if there is a log, the stage
    // becomes BuildError, and the -1 is passed on by the caller.
    auto fail = [&run](const std::string& message) {
        if (GenerationLog* log = run.getGenerationLog()) {
            log->addError(message);
        }
        run.setStage(MapStage::BuildError);
        return -1;
    };
    if (settings.mapWidth < 1) {
        return fail("buildMap: error 1 invalid play area width of: " +
                    std::to_string(settings.mapWidth) + "!");
    }
    if (settings.mapHeight < 1) {
        return fail("buildMap: error 2 invalid play area height of: " +
                    std::to_string(settings.mapHeight) + "!");
    }
    if (settings.borderThickness < 0) {
        return fail("buildMap: error 3 invalid border thickness of: " +
                    std::to_string(settings.borderThickness) + "!");
    }
    if (settings.tileWidth < 1) {
        return fail(
            "buildMap: error 4 invalid tile width of: " + std::to_string(settings.tileWidth) + "!");
    }
    if (settings.tileHeight < 1) {
        return fail("buildMap: error 5 invalid tile height of: " +
                    std::to_string(settings.tileHeight) + "!");
    }
    if (!validAltitude(settings.objectAltitude)) {
        return fail("buildMap: error 6 invalid object altitude of: " +
                    std::to_string(settings.objectAltitude) + "! must be between 0 and 4");
    }
    // A grid wider than the configured width is accepted. The surplus columns are never visited,
    // since the walk is bounded by mapWidth, but the loop below still checks their length.
    const auto columns = static_cast<int32_t>(grid.size());
    if (columns < settings.mapWidth) {
        return fail("buildMap: error 7 invalid map x size of: " + std::to_string(columns) +
                    " configured width: " + std::to_string(settings.mapWidth) + "!");
    }
    if (settings.perFrameObjectCount < 1) {
        return fail("buildMap: error 8 invalid per frame object construction count, must be at "
                    "least one, give count of: " +
                    std::to_string(settings.perFrameObjectCount) + "!");
    }
    // buildMapV2 indexes the grid without a bounds check of its own and relies on this test of
    // each column.
    for (int32_t x = 0; x < columns; ++x) {
        const auto length = static_cast<int32_t>(grid[static_cast<size_t>(x)].size());
        if (length != settings.mapHeight) {
            return fail("buildMap: error 9 invalid map y size of: " + std::to_string(length) +
                        " at map x: " + std::to_string(x) +
                        " configured height: " + std::to_string(settings.mapHeight) + "!");
        }
    }

    // Starting from a fresh state puts the cursor, offset, completion flag and object set back to
    // their defaults before the new values go in.
    buildState = BuildState();
    buildState.width = settings.mapWidth;
    buildState.height = settings.mapHeight;
    buildState.perFrameCount = settings.perFrameObjectCount;
    buildState.border = settings.borderThickness;
    // The border lies on both sides: a map 10 tiles wide with a border of 2 is walked as 14
    // columns.
    buildState.totalWidth = settings.mapWidth + 2 * settings.borderThickness;
    buildState.totalHeight = settings.mapHeight + 2 * settings.borderThickness;
    buildState.tileWidth = settings.tileWidth;
    buildState.tileHeight = settings.tileHeight;
    buildState.altitude = settings.objectAltitude;
    buildState.origin = settings.mapOrigin;
    buildState.owl = owlObject;
    buildState.grid = grid;
    return 0;
}

vq::Object* MapBuilder::buildTree(const BuildState& state) {
    auto* tree = new Tree();
    placeBuilt(tree, state);
    return tree;
}

// Places up to perFrameCount tiles and returns, keeping the cursor and offset in state so that the
// next call goes on where this one stopped. Tiles are visited row by row, x first, border
// included. It returns 0 both while work remains and when the map is done; the stage tells the two
// apart.
int32_t MapBuilder::buildMapV2(BuildState& state) {
    if (state.perFrameCount < 1) {
        return 0;
    }
    GenerationRun& run = getRun();
    GenerationLog* log = run.getGenerationLog();
    const bool debug = log != nullptr && log->isDebug();
    for (int32_t handled = 0; handled < state.perFrameCount; ++handled) {
        // Completion is reported one step after the last tile. With 20 tiles and 10 per frame, the
        // second call places the last tile and the third sets BuildingDone; with 12 per frame, the
        // second call does both.
        if (state.complete) {
            run.setStage(MapStage::BuildingDone);
            return 0;
        }
        // The cursor counts from the corner of the border, the grid from the play area. With a
        // border of 2 and a width of 10, cursor columns 0 and 1 give -2 and -1, 2 to 11 give 0 to
        // 9, and 12 and 13 lie past the right edge.
        const int32_t gridX = state.cursorX - state.border;
        const int32_t gridY = state.cursorY - state.border;
        const bool border = gridX < 0 || gridY < 0 || gridX >= state.width || gridY >= state.height;
        // Border cells are trees and must not be looked up, because their indices fall outside the
        // play area.
        const int32_t tile =
            border ? tileValue(TileId::Tree)
                   : state.grid[static_cast<size_t>(gridX)][static_cast<size_t>(gridY)];
        switch (static_cast<TileId>(tile)) {
        case TileId::Open:
            break;
        case TileId::Tree:
            state.builtObjects.insert(buildTree(state));
            break;
        case TileId::Seed: {
            auto* seed = new Seed();
            placeBuilt(seed, state);
            state.builtObjects.insert(seed);
            break;
        }
        case TileId::Owl:
            // The owl is the caller's object, so it is moved rather than created, and it stays out
            // of builtObjects, which keeps a failed build from deleting it. If several tiles hold
            // an owl, the last one visited decides its position.
            if (state.owl != nullptr) {
                state.owl->setPosition(state.origin + state.offset);
            }
            break;
        case TileId::Exit: {
            auto* exit = new MapExit();
            placeBuilt(exit, state);
            state.builtObjects.insert(exit);
            break;
        }
        default: {
            // No partial map stays behind.
            vq::WorldManager& world = vq::WorldManager::getInstance();
            for (vq::Object* built : state.builtObjects) {
                world.markForDelete(built);
            }
            if (log != nullptr) {
                log->addError("buildMapV2: error 0 invalid tile id! values: id Value: " +
                              std::to_string(tile) + "!");
            }
            run.setStage(MapStage::BuildError);
            return -1;
        }
        }
        if (debug) {
            log->addDebugCell(tileDebugText(tile));
        }

        // The offset moves in step with the cursor, so the border takes up room from the origin
        // on: with a border of 2 and tiles 10 wide, grid column 0 lands 20 to the right of the
        // origin.
        ++state.cursorX;
        state.offset.x += static_cast<float>(state.tileWidth);
        if (state.cursorX >= state.totalWidth) {
            state.cursorX = 0;
            state.offset.x = 0;
            ++state.cursorY;
            state.offset.y += static_cast<float>(state.tileHeight);
            if (state.cursorY >= state.totalHeight) {
                state.complete = true;
            }
            // Closed once per finished row, so each debug row holds totalWidth cells, even when
            // the row was spread over several frames.
            if (debug) {
                log->endDebugRow();
            }
        }
    }
    return 0;
}

} // namespace nivlet
