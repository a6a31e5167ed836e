#include "engine/display/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>

namespace vq {

// The input manager's key table is indexed by these codes; catch a renumbering at compile time.
static_assert(static_cast<int>(sf::Keyboard::Unknown) == -1);
static_assert(static_cast<int>(sf::Keyboard::A) == 0);
static_assert(static_cast<int>(sf::Keyboard::Num0) == 26);
static_assert(static_cast<int>(sf::Keyboard::Escape) == 36);
static_assert(static_cast<int>(sf::Keyboard::Divide) == 70);
static_assert(static_cast<int>(sf::Keyboard::Numpad0) == 75);
static_assert(static_cast<int>(sf::Keyboard::F1) == 85);
static_assert(static_cast<int>(sf::Keyboard::Pause) == 100);
static_assert(static_cast<int>(sf::Mouse::Left) == 0);
static_assert(static_cast<int>(sf::Mouse::Right) == 1);
static_assert(static_cast<int>(sf::Mouse::Middle) == 2);

std::unique_ptr<sf::RenderWindow> openWindow(int32_t widthPixels, int32_t heightPixels,
                                             const std::string& title) {
    const sf::VideoMode mode(static_cast<unsigned int>(widthPixels),
                             static_cast<unsigned int>(heightPixels), 32);
    auto window =
        std::make_unique<sf::RenderWindow>(mode, title, sf::Style::Default, sf::ContextSettings());
    if (!window->isOpen()) {
        return nullptr;
    }
    // SFML 2.5 on X11 derives the window's top from the screen's width, which puts the lower
    // part of the window below a 1920 x 1080 screen. A window larger than the desktop keeps its
    // top-left corner on it.
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const int left = (static_cast<int>(desktop.width) - widthPixels) / 2;
    const int top = (static_cast<int>(desktop.height) - heightPixels) / 2;
    window->setPosition(sf::Vector2i(std::max(left, 0), std::max(top, 0)));
    return window;
}

uint64_t nativeHandle(const sf::RenderWindow& window) {
    // Asking for the position is a round trip on the library's own connection, so the server
    // has then received every request made before it, the window's creation included.
    static_cast<void>(window.getPosition());
    return static_cast<uint64_t>(window.getSystemHandle());
}

bool openFontFile(sf::Font& font, const std::string& path) {
    return font.loadFromFile(path);
}

GlyphMetrics boldGlyph(const sf::Font& font, uint32_t codePoint, uint32_t characterSize) {
    const sf::Glyph& glyph = font.getGlyph(codePoint, characterSize, true, 0.0f);
    GlyphMetrics metrics;
    metrics.left = glyph.bounds.left;
    metrics.top = glyph.bounds.top;
    metrics.width = glyph.bounds.width;
    metrics.height = glyph.bounds.height;
    metrics.textureLeft = static_cast<float>(glyph.textureRect.left);
    metrics.textureTop = static_cast<float>(glyph.textureRect.top);
    metrics.textureWidth = static_cast<float>(glyph.textureRect.width);
    metrics.textureHeight = static_cast<float>(glyph.textureRect.height);
    metrics.advance = glyph.advance;
    return metrics;
}

void setKeyRepeat(sf::RenderWindow& window, bool enabled) {
    window.setKeyRepeatEnabled(enabled);
}

std::optional<WindowEvent> pollWindowEvent(sf::RenderWindow& window) {
    sf::Event event;
    if (!window.pollEvent(event)) {
        return std::nullopt;
    }
    WindowEvent result;
    switch (event.type) {
    case sf::Event::Closed:
        result.kind = WindowEventKind::Closed;
        break;
    case sf::Event::LostFocus:
        result.kind = WindowEventKind::FocusLost;
        break;
    case sf::Event::KeyPressed:
        result.kind = WindowEventKind::KeyPressed;
        result.code = static_cast<int32_t>(event.key.code);
        break;
    case sf::Event::KeyReleased:
        result.kind = WindowEventKind::KeyReleased;
        result.code = static_cast<int32_t>(event.key.code);
        break;
    case sf::Event::MouseButtonPressed:
        result.kind = WindowEventKind::MouseButtonPressed;
        result.code = static_cast<int32_t>(event.mouseButton.button);
        break;
    case sf::Event::MouseButtonReleased:
        result.kind = WindowEventKind::MouseButtonReleased;
        result.code = static_cast<int32_t>(event.mouseButton.button);
        break;
    case sf::Event::MouseMoved:
        result.kind = WindowEventKind::MouseMoved;
        result.x = event.mouseMove.x;
        result.y = event.mouseMove.y;
        break;
    default:
        break;
    }
    return result;
}

} // namespace vq
