/*
 * Hides the differences between SFML 2 and SFML 3 behind one set of functions, choosing the
 * library's calls by its major version at compile time. Keys go through a table that is built and
 * checked during compilation, so a lookup at run time is a single index. Window events are polled
 * one at a time and turned into the engine's own WindowEvent, with their keys and buttons
 * translated on the way. The glyph functions build on each other: glyphCoverage first has
 * fontGlyph bring the glyph into the font's texture, then reads its pixels back from there.
 */
#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vq::detail {

namespace {

using LibraryKey = sf::Keyboard::Key;

#if SFML_VERSION_MAJOR >= 3
// Both versions get the same two constants, so the table of pairs below needs no version branch of
// its own.
constexpr LibraryKey libraryApostrophe = LibraryKey::Apostrophe;
constexpr LibraryKey libraryGrave = LibraryKey::Grave;
#else
// SFML 2.5 still calls these two keys Quote and Tilde.
constexpr LibraryKey libraryApostrophe = LibraryKey::Quote;
constexpr LibraryKey libraryGrave = LibraryKey::Tilde;
#endif

// One row of the translation. Rows are placed by the library key's value, so their order in the
// list has no effect on a lookup.
struct KeyPair {
    LibraryKey library;
    Key engine;
};

// Every library key by name, in the library's order.
// clang-format off
constexpr KeyPair keyPairs[] = {
    {LibraryKey::Unknown, Key::Undefined},
    {LibraryKey::A, Key::A}, {LibraryKey::B, Key::B}, {LibraryKey::C, Key::C},
    {LibraryKey::D, Key::D}, {LibraryKey::E, Key::E}, {LibraryKey::F, Key::F},
    {LibraryKey::G, Key::G}, {LibraryKey::H, Key::H}, {LibraryKey::I, Key::I},
    {LibraryKey::J, Key::J}, {LibraryKey::K, Key::K}, {LibraryKey::L, Key::L},
    {LibraryKey::M, Key::M}, {LibraryKey::N, Key::N}, {LibraryKey::O, Key::O},
    {LibraryKey::P, Key::P}, {LibraryKey::Q, Key::Q}, {LibraryKey::R, Key::R},
    {LibraryKey::S, Key::S}, {LibraryKey::T, Key::T}, {LibraryKey::U, Key::U},
    {LibraryKey::V, Key::V}, {LibraryKey::W, Key::W}, {LibraryKey::X, Key::X},
    {LibraryKey::Y, Key::Y}, {LibraryKey::Z, Key::Z},
    {LibraryKey::Num0, Key::Num0}, {LibraryKey::Num1, Key::Num1},
    {LibraryKey::Num2, Key::Num2}, {LibraryKey::Num3, Key::Num3},
    {LibraryKey::Num4, Key::Num4}, {LibraryKey::Num5, Key::Num5},
    {LibraryKey::Num6, Key::Num6}, {LibraryKey::Num7, Key::Num7},
    {LibraryKey::Num8, Key::Num8}, {LibraryKey::Num9, Key::Num9},
    {LibraryKey::Escape, Key::Escape},
    {LibraryKey::LControl, Key::LControl}, {LibraryKey::LShift, Key::LShift},
    {LibraryKey::LAlt, Key::LAlt}, {LibraryKey::LSystem, Key::Undefined},
    {LibraryKey::RControl, Key::RControl}, {LibraryKey::RShift, Key::RShift},
    {LibraryKey::RAlt, Key::RAlt}, {LibraryKey::RSystem, Key::Undefined},
    {LibraryKey::Menu, Key::Undefined},
    {LibraryKey::LBracket, Key::LBracket}, {LibraryKey::RBracket, Key::RBracket},
    {LibraryKey::Semicolon, Key::Semicolon}, {LibraryKey::Comma, Key::Comma},
    {LibraryKey::Period, Key::Period}, {libraryApostrophe, Key::Apostrophe},
    {LibraryKey::Slash, Key::Slash}, {LibraryKey::Backslash, Key::Backslash},
    {libraryGrave, Key::Grave}, {LibraryKey::Equal, Key::Equal},
    {LibraryKey::Hyphen, Key::Hyphen},
    {LibraryKey::Space, Key::Space}, {LibraryKey::Enter, Key::Enter},
    {LibraryKey::Backspace, Key::Backspace}, {LibraryKey::Tab, Key::Tab},
    {LibraryKey::PageUp, Key::PageUp}, {LibraryKey::PageDown, Key::PageDown},
    {LibraryKey::End, Key::End}, {LibraryKey::Home, Key::Home},
    {LibraryKey::Insert, Key::Insert}, {LibraryKey::Delete, Key::Delete},
    {LibraryKey::Add, Key::Add}, {LibraryKey::Subtract, Key::Subtract},
    {LibraryKey::Multiply, Key::Multiply}, {LibraryKey::Divide, Key::Slash},
    {LibraryKey::Left, Key::Left}, {LibraryKey::Right, Key::Right},
    {LibraryKey::Up, Key::Up}, {LibraryKey::Down, Key::Down},
    {LibraryKey::Numpad0, Key::Numpad0}, {LibraryKey::Numpad1, Key::Numpad1},
    {LibraryKey::Numpad2, Key::Numpad2}, {LibraryKey::Numpad3, Key::Numpad3},
    {LibraryKey::Numpad4, Key::Numpad4}, {LibraryKey::Numpad5, Key::Numpad5},
    {LibraryKey::Numpad6, Key::Numpad6}, {LibraryKey::Numpad7, Key::Numpad7},
    {LibraryKey::Numpad8, Key::Numpad8}, {LibraryKey::Numpad9, Key::Numpad9},
    {LibraryKey::F1, Key::F1}, {LibraryKey::F2, Key::F2}, {LibraryKey::F3, Key::F3},
    {LibraryKey::F4, Key::F4}, {LibraryKey::F5, Key::F5}, {LibraryKey::F6, Key::F6},
    {LibraryKey::F7, Key::F7}, {LibraryKey::F8, Key::F8}, {LibraryKey::F9, Key::F9},
    {LibraryKey::F10, Key::F10}, {LibraryKey::F11, Key::F11}, {LibraryKey::F12, Key::F12},
    {LibraryKey::F13, Key::Undefined}, {LibraryKey::F14, Key::Undefined},
    {LibraryKey::F15, Key::Undefined},
    {LibraryKey::Pause, Key::Pause},
};
// clang-format on

constexpr int libraryKeyCount = static_cast<int>(sf::Keyboard::KeyCount);
// The engine's keys from Space to Numpad9 are treated as one unbroken run of values, both ends
// included. Undefined has to lie outside it, since several library keys map to it and the check
// below allows at most two per value.
constexpr int firstEngineKey = static_cast<int>(Key::Space);
constexpr int lastEngineKey = static_cast<int>(Key::Numpad9);

// The pairs indexed by library key, Unknown first, built once at compile time.
constexpr std::array<Key, libraryKeyCount + 1> keyTable = [] {
    std::array<Key, libraryKeyCount + 1> table{};
    // Value initialisation alone would leave zeros, which need not mean Undefined; filling first
    // gives a defined answer for a slot that no pair names.
    table.fill(Key::Undefined);
    for (const KeyPair& pair : keyPairs) {
        // Unknown has the value -1 in SFML, so each index is shifted by one: Unknown takes slot 0
        // and A, whose value is 0, takes slot 1.
        table[static_cast<size_t>(static_cast<int>(pair.library) + 1)] = pair.engine;
    }
    return table;
}();

// Each library key, Unknown included, is named exactly once, so a key added or renamed by a new
// SFML stops the build here instead of reading as Undefined.
constexpr bool eachLibraryKeyOnce() {
    std::array<int, libraryKeyCount + 1> seen{};
    for (const KeyPair& pair : keyPairs) {
        const int index = static_cast<int>(pair.library) + 1;
        // The range is tested before the array is touched, and the increment hands back the old
        // count, so a second pair for the same library key fails here.
        if (index < 0 || index > libraryKeyCount || seen[static_cast<size_t>(index)]++ != 0) {
            return false;
        }
    }
    // With no duplicates and no index out of range, as many pairs as slots means that no slot was
    // left out.
    return std::size(keyPairs) == seen.size();
}
static_assert(eachLibraryKeyOnce());

// Each engine key is reached from exactly one library key, Slash from two (slash and the
// keypad's divide).
constexpr bool eachEngineKeyReached() {
    std::array<int, lastEngineKey - firstEngineKey + 1> reached{};
    for (const KeyPair& pair : keyPairs) {
        const int value = static_cast<int>(pair.engine);
        // Undefined and other values outside the run are passed over, so any number of library
        // keys may map to them.
        if (value >= firstEngineKey && value <= lastEngineKey) {
            ++reached[static_cast<size_t>(value - firstEngineKey)];
        }
    }
    for (int value = firstEngineKey; value <= lastEngineKey; ++value) {
        // The count must match exactly: 0 means an engine key no library key can produce, and an
        // unexpected second one means two library keys that the engine could not tell apart.
        const int expected = static_cast<Key>(value) == Key::Slash ? 2 : 1;
        if (reached[static_cast<size_t>(value - firstEngineKey)] != expected) {
            return false;
        }
    }
    return true;
}
static_assert(eachEngineKeyReached());

// A rectangle's left, top, width and height: SFML 2 names them so, SFML 3 keeps a position and
// a size.
struct Edges {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Takes whole-number and floating-point rectangles alike, since a glyph's bounds and its texture
// rectangle differ in number type.
template <typename T> Edges edgesOf(const sf::Rect<T>& rect) {
#if SFML_VERSION_MAJOR >= 3
    return {static_cast<float>(rect.position.x), static_cast<float>(rect.position.y),
            static_cast<float>(rect.size.x), static_cast<float>(rect.size.y)};
#else
    return {static_cast<float>(rect.left), static_cast<float>(rect.top),
            static_cast<float>(rect.width), static_cast<float>(rect.height)};
#endif
}

} // namespace

// Uses the same shift by one as the table: Unknown (-1) reads slot 0 and gives Undefined. Codes
// outside the table give Undefined too instead of reading past its end.
Key engineKey(sf::Keyboard::Key key) {
    const int index = static_cast<int>(key) + 1;
    if (index < 0 || index >= static_cast<int>(keyTable.size())) {
        return Key::Undefined;
    }
    return keyTable[static_cast<size_t>(index)];
}

MouseButton engineButton(sf::Mouse::Button button) {
    switch (button) {
    case sf::Mouse::Button::Left:
        return MouseButton::Left;
    case sf::Mouse::Button::Right:
        return MouseButton::Right;
    case sf::Mouse::Button::Middle:
        return MouseButton::Middle;
    // Further buttons, such as the side buttons of a mouse, still come through as events but carry
    // Undefined.
    default:
        return MouseButton::Undefined;
    }
}

DesktopSize desktopSize() {
#if SFML_VERSION_MAJOR >= 3
    const sf::Vector2u size = sf::VideoMode::getDesktopMode().size;
    return {static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)};
#else
    const sf::VideoMode mode = sf::VideoMode::getDesktopMode();
    return {static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)};
#endif
}

// Opens a window with a client area of the given size and hands its ownership to the caller, or
// returns null when the library could not open it. Both sizes must be positive, because they are
// converted to unsigned without a check. The context settings are the library's defaults.
std::unique_ptr<sf::RenderWindow> openWindow(int32_t widthPixels, int32_t heightPixels,
                                             const std::string& title, int32_t left, int32_t top,
                                             bool borderless) {
    const auto width = static_cast<unsigned int>(widthPixels);
    const auto height = static_cast<unsigned int>(heightPixels);
    // Borderless rather than the library's full-screen style, which may change the video mode
    // and grabs the pointer.
    const auto style = borderless ? sf::Style::None : sf::Style::Default;
#if SFML_VERSION_MAJOR >= 3
    auto window =
        std::make_unique<sf::RenderWindow>(sf::VideoMode({width, height}, 32), title, style,
                                           sf::State::Windowed, sf::ContextSettings());
#else
    auto window = std::make_unique<sf::RenderWindow>(sf::VideoMode(width, height, 32), title, style,
                                                     sf::ContextSettings());
#endif
    // The constructor does not report failure through a return value, so the window is asked
    // whether it is open before it is placed.
    if (!window->isOpen()) {
        return nullptr;
    }
    // SFML 2.5 on X11 derives the window's top from the screen's width, which puts the lower
    // part of the window below a 1920 x 1080 screen; so the caller places it, the same way on
    // every SFML.
    window->setPosition(sf::Vector2i(left, top));
    return window;
}

// Maps canvas coordinates one to one onto the placement's rectangle in the target. In a target
// 1000 pixels wide, a canvas 800 wide at left 100 gets a viewport from 0.1 with width 0.8, so
// canvas x 400 lands on target pixel 500. It has to be called again when the target's size or the
// placement changes, because the viewport is stored as fractions of the target.
void viewCanvasAt(sf::RenderTarget& target, const CanvasPlacement& placement) {
    const sf::Vector2u size = target.getSize();
    // A target without area would make the fractions below divide by zero; its view is left as it
    // was.
    if (size.x == 0 || size.y == 0) {
        return;
    }
    const auto targetWidth = static_cast<float>(size.x);
    const auto targetHeight = static_cast<float>(size.y);
    const auto width = static_cast<float>(placement.width);
    const auto height = static_cast<float>(placement.height);
    const auto left = static_cast<float>(placement.left);
    const auto top = static_cast<float>(placement.top);
#if SFML_VERSION_MAJOR >= 3
    sf::View view(sf::FloatRect({0.0f, 0.0f}, {width, height}));
    view.setViewport(sf::FloatRect({left / targetWidth, top / targetHeight},
                                   {width / targetWidth, height / targetHeight}));
#else
    sf::View view(sf::FloatRect(0.0f, 0.0f, width, height));
    view.setViewport(sf::FloatRect(left / targetWidth, top / targetHeight, width / targetWidth,
                                   height / targetHeight));
#endif
    target.setView(view);
}

bool sizeRenderTexture(sf::RenderTexture& texture, int32_t widthPixels, int32_t heightPixels) {
    // Checked before the conversion to unsigned, where -1 would turn into 4294967295 and ask for
    // an enormous texture.
    if (widthPixels <= 0 || heightPixels <= 0) {
        return false;
    }
    const auto width = static_cast<unsigned int>(widthPixels);
    const auto height = static_cast<unsigned int>(heightPixels);
#if SFML_VERSION_MAJOR >= 3
    return texture.resize({width, height});
#else
    return texture.create(width, height);
#endif
}

namespace {

// An X11 window is a number, a Windows one (HWND) a pointer; either travels as 64 bits.
template <typename Handle> uint64_t handleBits(Handle handle) {
    // The choice has to be made at compile time: a pointer cannot be converted by static_cast, nor
    // an integer type of another size by the pointer's reinterpret_cast, and only the branch that
    // fits is instantiated.
    if constexpr (std::is_pointer_v<Handle>) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
    } else {
        return static_cast<uint64_t>(handle);
    }
}

} // namespace

// The number returned is what the display functions take as windowHandle; on Windows they turn it
// back into an HWND. It stays meaningful only as long as the window exists.
uint64_t nativeHandle(const sf::RenderWindow& window) {
    // Asking for the position is a round trip on the library's own connection, so the server
    // has then received every request made before it, the window's creation included.
    static_cast<void>(window.getPosition());
#if SFML_VERSION_MAJOR >= 3
    return handleBits(window.getNativeHandle());
#else
    return handleBits(window.getSystemHandle());
#endif
}

// SFML goes on reading glyphs from the file after this returns, so the file must stay available
// for as long as the font is in use.
bool openFontFile(sf::Font& font, const std::string& path) {
#if SFML_VERSION_MAJOR >= 3
    return font.openFromFile(path);
#else
    return font.loadFromFile(path);
#endif
}

GlyphMetrics boldGlyph(const sf::Font& font, uint32_t codePoint, uint32_t characterSize) {
    return fontGlyph(font, codePoint, characterSize, true);
}

// Asking for a glyph makes the library render it into the texture for this character size if it is
// not there yet, so the call can change that texture although the font is const. The texture
// rectangle and the advance belong to the requested weight, while a bold glyph's bounds are those
// of the regular one.
GlyphMetrics fontGlyph(const sf::Font& font, uint32_t codePoint, uint32_t characterSize,
                       bool bold) {
    const sf::Glyph glyph = font.getGlyph(codePoint, characterSize, bold, 0.0f);
#if SFML_VERSION_MAJOR >= 3
    // SFML 2.5 gives a bold glyph the bounds of the regular outline, SFML 3 those of the
    // emboldened bitmap, a pixel larger. The display is laid out with the former, so here they
    // come from the regular glyph: the same texels then land on the same pixels on both.
    const Edges bounds = edgesOf(font.getGlyph(codePoint, characterSize, false, 0.0f).bounds);
#else
    const Edges bounds = edgesOf(glyph.bounds);
#endif
    // The rectangle is measured in texels of the page that font.getTexture returns for the same
    // character size, not of a page for another size.
    const Edges texture = edgesOf(glyph.textureRect);
    GlyphMetrics metrics;
    metrics.left = bounds.left;
    metrics.top = bounds.top;
    metrics.width = bounds.width;
    metrics.height = bounds.height;
    metrics.textureLeft = texture.left;
    metrics.textureTop = texture.top;
    metrics.textureWidth = texture.width;
    metrics.textureHeight = texture.height;
    metrics.advance = glyph.advance;
    return metrics;
}

// Copies the glyph's alpha values out of the font's texture, row by row from the top. The result
// keeps its default state when the glyph has no pixels.
GlyphCoverage glyphCoverage(const sf::Font& font, uint32_t codePoint, uint32_t characterSize,
                            bool bold) {
    const GlyphMetrics metrics = fontGlyph(font, codePoint, characterSize, bold);
    GlyphCoverage coverage;
    // The page is fetched after fontGlyph, which makes sure the glyph is on it; fetched earlier,
    // the copy could lack it. Each call copies the whole page back from the graphics card, which
    // is slow for use on every frame.
    const sf::Image page = font.getTexture(characterSize).copyToImage();
    const sf::Vector2u pageSize = page.getSize();
    const auto left = static_cast<unsigned>(metrics.textureLeft);
    const auto top = static_cast<unsigned>(metrics.textureTop);
    const auto width = static_cast<unsigned>(metrics.textureWidth);
    const auto height = static_cast<unsigned>(metrics.textureHeight);
    // A space has an empty rectangle and ends here. A rectangle reaching past the page does as
    // well, since getPixel does not check its coordinates.
    if (width == 0 || height == 0 || left + width > pageSize.x || top + height > pageSize.y) {
        return coverage;
    }
    coverage.width = static_cast<int32_t>(width);
    coverage.height = static_cast<int32_t>(height);
    coverage.alpha.reserve(static_cast<size_t>(width) * height);
    // The pixel at column c and row r of the glyph ends up at index r * width + c: with a width of
    // 3, column 2 of row 1 is entry 5. SFML keeps a glyph's shape in the alpha channel, so the
    // colour channels are left aside.
    for (unsigned y = top; y < top + height; ++y) {
        for (unsigned x = left; x < left + width; ++x) {
#if SFML_VERSION_MAJOR >= 3
            coverage.alpha.push_back(page.getPixel({x, y}).a);
#else
            coverage.alpha.push_back(page.getPixel(x, y).a);
#endif
        }
    }
    return coverage;
}

// With repeat enabled, a held key delivers further KeyPressed events without a KeyReleased between
// them.
void setKeyRepeat(sf::RenderWindow& window, bool enabled) {
    window.setKeyRepeatEnabled(enabled);
}

bool openImageFile(sf::Image& image, const std::string& path) {
    return image.loadFromFile(path);
}

DesktopSize imageSize(const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
    return {static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)};
}

// The icon's size and pixels come from the same image, so the library reads exactly width * height
// pixels of four bytes each, in RGBA order.
void setWindowIcon(sf::RenderWindow& window, const sf::Image& icon) {
#if SFML_VERSION_MAJOR >= 3
    window.setIcon(icon.getSize(), icon.getPixelsPtr());
#else
    window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
#endif
}

#if SFML_VERSION_MAJOR >= 3
// Takes one event from the window's queue. An empty optional means that the queue is empty, so a
// caller can loop until it gets one.
std::optional<WindowEvent> pollWindowEvent(sf::RenderWindow& window) {
    const std::optional<sf::Event> event = window.pollEvent();
    if (!event) {
        return std::nullopt;
    }
    // An event matched by no branch below is returned with these defaults and not as an empty
    // optional, which would end the caller's loop with events still waiting.
    WindowEvent result;
    if (event->is<sf::Event::Closed>()) {
        result.kind = WindowEventKind::Closed;
    } else if (event->is<sf::Event::FocusLost>()) {
        result.kind = WindowEventKind::FocusLost;
    } else if (event->is<sf::Event::FocusGained>()) {
        result.kind = WindowEventKind::FocusGained;
    } else if (const auto* pressed = event->getIf<sf::Event::KeyPressed>()) {
        result.kind = WindowEventKind::KeyPressed;
        // A key the engine has no name for, F13 for instance, is still reported as pressed, with
        // Undefined as its key.
        result.key = engineKey(pressed->code);
    } else if (const auto* released = event->getIf<sf::Event::KeyReleased>()) {
        result.kind = WindowEventKind::KeyReleased;
        result.key = engineKey(released->code);
    } else if (const auto* down = event->getIf<sf::Event::MouseButtonPressed>()) {
        result.kind = WindowEventKind::MouseButtonPressed;
        result.button = engineButton(down->button);
    } else if (const auto* up = event->getIf<sf::Event::MouseButtonReleased>()) {
        result.kind = WindowEventKind::MouseButtonReleased;
        result.button = engineButton(up->button);
    } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>()) {
        result.kind = WindowEventKind::MouseMoved;
        // The position is relative to the window's client area, in the window's pixels and not in
        // those of the canvas that viewCanvasAt places.
        result.x = moved->position.x;
        result.y = moved->position.y;
    }
    return result;
}
#else
// The SFML 2 form keeps the same contract: empty only when no event waits.
std::optional<WindowEvent> pollWindowEvent(sf::RenderWindow& window) {
    sf::Event event;
    // The event is filled in only when pollEvent returns true, so nothing reads it before this
    // test.
    if (!window.pollEvent(event)) {
        return std::nullopt;
    }
    WindowEvent result;
    // In SFML 2 the details of an event share one union, so each case reads only the member that
    // belongs to its type.
    switch (event.type) {
    case sf::Event::Closed:
        result.kind = WindowEventKind::Closed;
        break;
    case sf::Event::LostFocus:
        result.kind = WindowEventKind::FocusLost;
        break;
    case sf::Event::GainedFocus:
        result.kind = WindowEventKind::FocusGained;
        break;
    case sf::Event::KeyPressed:
        result.kind = WindowEventKind::KeyPressed;
        result.key = engineKey(event.key.code);
        break;
    case sf::Event::KeyReleased:
        result.kind = WindowEventKind::KeyReleased;
        result.key = engineKey(event.key.code);
        break;
    case sf::Event::MouseButtonPressed:
        result.kind = WindowEventKind::MouseButtonPressed;
        result.button = engineButton(event.mouseButton.button);
        break;
    case sf::Event::MouseButtonReleased:
        result.kind = WindowEventKind::MouseButtonReleased;
        result.button = engineButton(event.mouseButton.button);
        break;
    case sf::Event::MouseMoved:
        result.kind = WindowEventKind::MouseMoved;
        result.x = event.mouseMove.x;
        result.y = event.mouseMove.y;
        break;
    // Events such as resizing, text input or the mouse wheel leave the result at its defaults, and
    // it is still returned so that polling goes on.
    default:
        break;
    }
    return result;
}
#endif

} // namespace vq::detail
