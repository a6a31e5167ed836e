// The display in a web page: the grid is drawn on the page's canvas by DisplayManagerWeb.js, which
// also collects the page's key, mouse and focus events. A frame is composed here as cells and
// only the cells that changed since the last one are handed to the canvas, which keeps its
// pixels between frames.
#include "engine/display/DisplayManager.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/CellFrame.hpp"
#include "engine/display/detail/PackedRgba.hpp"
#include "engine/display/detail/WindowCells.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// DisplayManagerWeb.js.
extern "C" {
// Takes the page's canvas and starts listening to the page; -1 when the page has no canvas.
int32_t vq_display_open(const char* fontFamily, uint32_t backgroundRgba);
// Stops listening, forgets the queued events and clears the canvas.
void vq_display_close();
// The engine's key for a KeyboardEvent.code; codes never named are Key::Undefined.
void vq_display_name_key(const char* code, int32_t key);
void vq_display_set_key_repeat(int32_t enabled);
// Sizes the canvas's pixels to the window's (times the device pixel ratio) and writes them to
// size[0] and size[1]; 1 when they changed since the last call after opening, else 0.
int32_t vq_display_follow_window(int32_t* size);
// Where the canvas lies in its pixels, its cells' size there and the glyphs' size in pixels;
// clears it to the background.
void vq_display_place(int32_t left, int32_t top, int32_t width, int32_t height, float cellWidth,
                      float cellHeight, int32_t glyphSize, int32_t emboldened);
void vq_display_draw(const vq::detail::CellRecord* records, int32_t count, int32_t drawing);
// Writes the oldest queued page event as kind, key, button, x, y; 0 when there is none.
int32_t vq_display_poll_event(int32_t* event);
// Bits: the page is full screen; the browser has not yet answered a switch; it refused one
// (reported once).
int32_t vq_display_full_screen_state();
void vq_display_request_full_screen(int32_t wanted);
void vq_display_show_icon(const char* path);
}

// A font load and an image decode finish later in the browser: the program waits for them.
EM_ASYNC_JS(int32_t, vq_display_load_font, (const char* path, const char* family),
            { return await vqDisplay.loadFont(UTF8ToString(path), UTF8ToString(family)); });
EM_ASYNC_JS(int32_t, vq_display_read_icon, (const char* path, int32_t* size),
            { return await vqDisplay.readIcon(UTF8ToString(path), size); });

namespace vq {

namespace {

// vq_display_full_screen_state's bits.
constexpr int32_t fullScreenShown = 1;
constexpr int32_t fullScreenPending = 2;
constexpr int32_t fullScreenRefused = 4;

// The kinds of page event vq_display_poll_event reports.
enum PageEvent : int32_t {
    PageFocusLost = 1,
    PageFocusGained = 2,
    PageKeyDown = 3,
    PageKeyUp = 4,
    PageButtonDown = 5,
    PageButtonUp = 6,
    PageMouseMove = 7,
};

struct NamedKey {
    const char* code;
    Key key;
};

// KeyboardEvent.code names of the keys the engine knows, besides letters, digits and F keys
// (nameKeys). The keypad's Enter is Enter, as on the desktop's window library.
constexpr std::array<NamedKey, 38> namedKeys{{
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"Pause", Key::Pause},
    {"NumpadSubtract", Key::Subtract},
    {"NumpadAdd", Key::Add},
    {"Backquote", Key::Grave},
    {"Period", Key::Period},
    {"Comma", Key::Comma},
    {"Slash", Key::Slash},
    {"NumpadDivide", Key::Slash},
    {"ControlLeft", Key::LControl},
    {"ControlRight", Key::RControl},
    {"ShiftLeft", Key::LShift},
    {"ShiftRight", Key::RShift},
    {"Backspace", Key::Backspace},
    {"Equal", Key::Equal},
    {"Backslash", Key::Backslash},
    {"AltLeft", Key::LAlt},
    {"AltRight", Key::RAlt},
    {"BracketLeft", Key::LBracket},
    {"BracketRight", Key::RBracket},
    {"Semicolon", Key::Semicolon},
    {"Quote", Key::Apostrophe},
    {"Minus", Key::Hyphen},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"End", Key::End},
    {"Home", Key::Home},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"NumpadMultiply", Key::Multiply},
}};

Key keyAfter(Key first, int32_t steps) {
    return static_cast<Key>(static_cast<int32_t>(first) + steps);
}

void nameKey(const std::string& code, Key key) {
    vq_display_name_key(code.c_str(), static_cast<int32_t>(key));
}

// Tells the page's script which key each KeyboardEvent.code is.
void nameKeys() {
    for (const NamedKey& named : namedKeys) {
        nameKey(named.code, named.key);
    }
    for (int32_t letter = 0; letter < 26; ++letter) {
        nameKey(std::string("Key") + static_cast<char>('A' + letter), keyAfter(Key::A, letter));
    }
    for (int32_t digit = 0; digit <= 9; ++digit) {
        // The digit row runs 1 to 9, then 0, as on the keyboard.
        nameKey("Digit" + std::to_string(digit),
                digit == 0 ? Key::Num0 : keyAfter(Key::Num1, digit - 1));
        nameKey("Numpad" + std::to_string(digit), keyAfter(Key::Numpad0, digit));
    }
    for (int32_t number = 1; number <= 12; ++number) {
        nameKey("F" + std::to_string(number), keyAfter(Key::F1, number - 1));
    }
}

// The engine's button for MouseEvent.button.
MouseButton buttonOf(int32_t pageButton) {
    switch (pageButton) {
    case 0:
        return MouseButton::Left;
    case 1:
        return MouseButton::Middle;
    case 2:
        return MouseButton::Right;
    default:
        return MouseButton::Undefined;
    }
}

Key keyOf(int32_t value) {
    const bool known =
        value >= static_cast<int32_t>(Key::Space) && value <= static_cast<int32_t>(Key::Numpad9);
    return known ? static_cast<Key>(value) : Key::Undefined;
}

WindowEvent windowEventOf(const std::array<int32_t, 5>& page) {
    WindowEvent event;
    switch (page[0]) {
    case PageFocusLost:
        event.kind = WindowEventKind::FocusLost;
        break;
    case PageFocusGained:
        event.kind = WindowEventKind::FocusGained;
        break;
    case PageKeyDown:
        event.kind = WindowEventKind::KeyPressed;
        event.key = keyOf(page[1]);
        break;
    case PageKeyUp:
        event.kind = WindowEventKind::KeyReleased;
        event.key = keyOf(page[1]);
        break;
    case PageButtonDown:
        event.kind = WindowEventKind::MouseButtonPressed;
        event.button = buttonOf(page[2]);
        break;
    case PageButtonUp:
        event.kind = WindowEventKind::MouseButtonReleased;
        event.button = buttonOf(page[2]);
        break;
    case PageMouseMove:
        event.kind = WindowEventKind::MouseMoved;
        event.x = page[3];
        event.y = page[4];
        break;
    default:
        break;
    }
    return event;
}

} // namespace

struct DisplayManager::Impl {
    detail::CellFrame frame;
    std::vector<detail::CellRecord> records;
    // The canvas's size in its own pixels, and where the grid lies on it.
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    detail::CanvasPlacement placement;
    // A family name of its own for every font loaded, so that a font opened again after another
    // is never the other one.
    int32_t fontLoads = 0;
};

DisplayManager::DisplayManager()
    : impl(std::make_unique<Impl>()), clock(steadyNanos), composingHash(detail::cellHashStart),
      shownHash(detail::cellHashStart) {
    setType("DisplayManager");
}

DisplayManager::~DisplayManager() = default;

void DisplayManager::closeWindow() {
    vq_display_close();
}

// Follows the browser's full screen: what the player chose there (F11, the page's button, the
// browser's own Escape) is what is wanted from then on, and a switch the browser refused, which
// it does unless a key or click asked for it just before, leaves the page as it is.
void DisplayManager::switchFullScreen() {
    const int32_t state = vq_display_full_screen_state();
    if ((state & fullScreenPending) != 0) {
        return;
    }
    const bool shown = (state & fullScreenShown) != 0;
    if ((state & fullScreenRefused) != 0) {
        LogManager::getInstance().writeLog("DisplayManager: could not switch %s full screen",
                                           fullScreenWanted ? "to" : "from");
        fullScreenWanted = shown;
    } else if (shown != fullScreen) {
        LogManager::getInstance().writeLog("DisplayManager: %s",
                                           shown ? "full screen" : "windowed");
        fullScreenWanted = shown;
    }
    fullScreen = shown;
    if (fullScreenWanted != fullScreen) {
        vq_display_request_full_screen(fullScreenWanted ? 1 : 0);
    }
}

// Takes up the canvas's size, which follows the window's: the grid's scale and place on it, the
// glyph size, and a frame drawn whole.
void DisplayManager::followWindowSize() {
    std::array<int32_t, 2> size{};
    if (vq_display_follow_window(size.data()) == 0) {
        return;
    }
    impl->canvasWidth = size[0];
    impl->canvasHeight = size[1];
    detail::CanvasPlacement placement =
        detail::placeCanvas(size[0], size[1], widthPixels, heightPixels);
    const float scale = placement.scale;
    // The canvas ends at its last cell's edge, so the cells tile it exactly, as on the desktop.
    placement.width =
        static_cast<int32_t>(detail::pixelEdge(cellWidth * static_cast<float>(columns), scale));
    placement.height =
        static_cast<int32_t>(detail::pixelEdge(cellHeight * static_cast<float>(rows), scale));
    placement.left = (size[0] - placement.width) / 2;
    placement.top = (size[1] - placement.height) / 2;
    impl->placement = placement;
    // The desktop's glyph size, 25 pixels at scale 1, emboldened from scale 1 up as there.
    const float unscaledSize = std::trunc(2.0f * std::min(cellWidth, cellHeight));
    characterSize = std::max(1, static_cast<int32_t>(std::lround(unscaledSize * scale)));
    impl->frame.layOut(cellWidth, cellHeight, scale);
    vq_display_place(placement.left, placement.top, placement.width, placement.height,
                     cellWidth * scale, cellHeight * scale, characterSize, scale >= 1.0f ? 1 : 0);
}

int32_t DisplayManager::startUp() {
    if (isStarted()) {
        return 0;
    }
    takeSettings();
    const std::string family = "vq-font-" + std::to_string(++impl->fontLoads);
    if (vq_display_open(family.c_str(), detail::packRgba(backgroundColor)) != 0) {
        setFailureReason("could not open the window");
        return -1;
    }
    if (vq_display_load_font(fontFile.c_str(), family.c_str()) != 0) {
        closeWindow();
        setFailureReason("could not open the font file \"" + fontFile + "\"");
        return -1;
    }
    nameKeys();
    vq_display_set_key_repeat(keyRepeat ? 1 : 0);
    impl->frame.reset(columns, rows);
    followWindowSize();
    // The page opens windowed; full screen is asked for, which the browser may refuse.
    fullScreen = false;
    switchFullScreen();
    redrawCount = 0;
    reusedFrameCount = 0;
    return Manager::startUp();
}

void DisplayManager::shutDown() {
    closeWindow();
    impl->frame.reset(0, 0);
    impl->records = {};
    impl->placement = detail::CanvasPlacement{};
    impl->canvasWidth = 0;
    impl->canvasHeight = 0;
    dropSettings();
    Manager::shutDown();
}

int32_t DisplayManager::drawChar(const Vector& position, char ch, int32_t color) {
    if (!isStarted()) {
        return -1;
    }
    const std::optional<Vector> cell = detail::windowCellOf(position, viewRelative, columns, rows);
    if (!cell) {
        return 0;
    }
    composingHash = detail::mixCellHash(composingHash, cell->x, cell->y, ch, color);
    impl->frame.draw(cell->x, cell->y, ch, detail::packRgba(rgbaOf(color, customColor)));
    return 0;
}

int32_t DisplayManager::swapBuffers() {
    if (!isStarted()) {
        return -1;
    }
    shownHash = composingHash;
    composingHash = detail::cellHashStart;
    switchFullScreen();
    followWindowSize();
    const detail::CellDrawing drawing = impl->frame.takeChanges(impl->records);
    if (drawing == detail::CellDrawing::Changed && impl->records.empty()) {
        // The canvas still shows this very picture.
        ++reusedFrameCount;
        return 0;
    }
    vq_display_draw(impl->records.data(), static_cast<int32_t>(impl->records.size()),
                    static_cast<int32_t>(drawing));
    ++redrawCount;
    return 0;
}

void DisplayManager::setCustomColor(uint32_t value) {
    customColorValue = value;
    customColor = detail::unpackRgba(value);
}

std::optional<WindowEvent> DisplayManager::pollEvent() {
    if (!isStarted()) {
        return std::nullopt;
    }
    // F11 never arrives: the page's script switches full screen itself, as the browser lets it
    // do so only while handling the key.
    std::array<int32_t, 5> page{};
    if (vq_display_poll_event(page.data()) == 0) {
        return std::nullopt;
    }
    return windowEventOf(page);
}

int32_t DisplayManager::setIcon(const std::string& imageFile) {
    std::array<int32_t, 2> size{};
    if (vq_display_read_icon(imageFile.c_str(), size.data()) != 0) {
        LogManager::getInstance().writeLog("DisplayManager: cannot read the icon \"%s\"",
                                           imageFile.c_str());
        return -1;
    }
    if (!iconFits(imageFile, size[0], size[1])) {
        return -1;
    }
    vq_display_show_icon(imageFile.c_str());
    return 0;
}

// The page has no window class: the browser groups its own windows.
void DisplayManager::setWindowClass(const std::string& /*name*/) {}

void DisplayManager::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    vq_display_set_key_repeat(enabled ? 1 : 0);
}

float DisplayManager::getScale() const {
    return isStarted() ? impl->placement.scale : 1.0f;
}

Vector DisplayManager::cellAtWindowPixel(int32_t x, int32_t y) const {
    if (!isStarted()) {
        return Vector(static_cast<float>(x), static_cast<float>(y));
    }
    // The canvas's pixels are the window's here: the mouse positions come in them.
    return cellAtPixel(impl->canvasWidth, impl->canvasHeight, x, y);
}

} // namespace vq
