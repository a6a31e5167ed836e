#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/display/WindowEvent.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/GlyphGeometry.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sf {
class Font;
class Image;
class RenderTarget;
class RenderTexture;
class RenderWindow;
} // namespace sf

// Every call whose form differs between SFML releases (window creation, font opening, glyph
// rectangle fields, event polling, key names) lives behind these functions, so SfmlAdapter.cpp
// is the one display file that knows which SFML it is built with.
namespace vq::detail {

// The desktop's current video mode, in pixels.
struct DesktopSize {
    int32_t width = 0;
    int32_t height = 0;
};
DesktopSize desktopSize();

// A render window of 32 bits per pixel with its top-left corner at (left, top) of the desktop:
// the default style (title bar, resizable border, close button), or borderless; none on
// failure. The window system's server must be known to be reachable.
std::unique_ptr<sf::RenderWindow> openWindow(int32_t widthPixels, int32_t heightPixels,
                                             const std::string& title, int32_t left, int32_t top,
                                             bool borderless);

// From now on, drawing a canvas pixel (x, y) on the target lands on pixel (placement.left + x,
// placement.top + y) with no scaling, and nothing lands outside the placement's rectangle.
void viewCanvasAt(sf::RenderTarget& target, const CanvasPlacement& placement);

// Gives the render texture the size; false when it cannot have it.
bool sizeRenderTexture(sf::RenderTexture& texture, int32_t widthPixels, int32_t heightPixels);

// The window system's handle of the window (an X11 window id), once the window system has
// received every request made for the window so far.
uint64_t nativeHandle(const sf::RenderWindow& window);

bool openFontFile(sf::Font& font, const std::string& path);

// The glyph of a code point at the given size, without outline: emboldened by the library, or
// in the font's own weight.
GlyphMetrics fontGlyph(const sf::Font& font, uint32_t codePoint, uint32_t characterSize, bool bold);
// The coverage of the glyph's pixels as the font rasterised them (fontGlyph's texture
// rectangle), row by row; empty when the glyph has no pixels.
GlyphCoverage glyphCoverage(const sf::Font& font, uint32_t codePoint, uint32_t characterSize,
                            bool bold);
// The emboldened glyph (fontGlyph with bold set).
GlyphMetrics boldGlyph(const sf::Font& font, uint32_t codePoint, uint32_t characterSize);

void setKeyRepeat(sf::RenderWindow& window, bool enabled);

// Reads an image file (PNG, BMP, TGA, JPEG, ...); false when it cannot be read.
bool openImageFile(sf::Image& image, const std::string& path);
// The image's size in pixels.
DesktopSize imageSize(const sf::Image& image);
// Shows the image as the window's icon.
void setWindowIcon(sf::RenderWindow& window, const sf::Image& icon);

// The oldest pending event of the window, or none when its queue is empty.
std::optional<WindowEvent> pollWindowEvent(sf::RenderWindow& window);

// The engine's key for a library key: keys the engine does not know (system keys, menu, F13 to
// F15) are Undefined, and the keypad's divide reads as Slash.
Key engineKey(sf::Keyboard::Key key);
// The engine's button for a library button; the extra buttons are Undefined.
MouseButton engineButton(sf::Mouse::Button button);

} // namespace vq::detail
