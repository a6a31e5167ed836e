/*
 * Checks the two functions that turn the window library's input codes into the engine's own:
 * engineKey for keys and engineButton for mouse buttons. Each is tested in two ways. Hand-written
 * pairs prove single mappings, and a sweep over the library's codes counts how often each engine
 * value comes out. The pairs catch swapped keys that a count alone would not notice, and the
 * counts catch a key that no pair names.
 */
#include "engine/display/detail/SfmlAdapter.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using vq::Key;
using vq::MouseButton;
using LibraryKey = sf::Keyboard::Key;

// Signed, so that the sweep below can start at -1: compared with an unsigned count, -1 would turn
// into a huge number and the loop would not run at all.
constexpr int libraryKeyCount = static_cast<int>(sf::Keyboard::KeyCount);

// Named with the keys both SFML 2.5 and SFML 3 spell alike; the two they spell differently
// (apostrophe, grave) are covered by the count below.
TEST(KeyTable, LibraryKeysMapToEngineKeys) {
    // Slash and Divide both give Key::Slash, which is why the sweep below expects two hits for
    // that key. The rows giving Undefined are keys the engine has no value for.
    const std::pair<LibraryKey, Key> cases[] = {
        {LibraryKey::Unknown, Key::Undefined},
        {LibraryKey::A, Key::A},
        {LibraryKey::W, Key::W},
        {LibraryKey::Z, Key::Z},
        {LibraryKey::Num0, Key::Num0},
        {LibraryKey::Num1, Key::Num1},
        {LibraryKey::Num9, Key::Num9},
        {LibraryKey::Escape, Key::Escape},
        {LibraryKey::LControl, Key::LControl},
        {LibraryKey::LShift, Key::LShift},
        {LibraryKey::LAlt, Key::LAlt},
        {LibraryKey::LSystem, Key::Undefined},
        {LibraryKey::RControl, Key::RControl},
        {LibraryKey::RAlt, Key::RAlt},
        {LibraryKey::RSystem, Key::Undefined},
        {LibraryKey::Menu, Key::Undefined},
        {LibraryKey::LBracket, Key::LBracket},
        {LibraryKey::Semicolon, Key::Semicolon},
        {LibraryKey::Slash, Key::Slash},
        {LibraryKey::Backslash, Key::Backslash},
        {LibraryKey::Hyphen, Key::Hyphen},
        {LibraryKey::Space, Key::Space},
        {LibraryKey::Enter, Key::Enter},
        {LibraryKey::Backspace, Key::Backspace},
        {LibraryKey::Tab, Key::Tab},
        {LibraryKey::PageUp, Key::PageUp},
        {LibraryKey::Delete, Key::Delete},
        {LibraryKey::Add, Key::Add},
        {LibraryKey::Subtract, Key::Subtract},
        {LibraryKey::Multiply, Key::Multiply},
        {LibraryKey::Divide, Key::Slash},
        {LibraryKey::Left, Key::Left},
        {LibraryKey::Down, Key::Down},
        {LibraryKey::Numpad0, Key::Numpad0},
        {LibraryKey::Numpad9, Key::Numpad9},
        {LibraryKey::F1, Key::F1},
        {LibraryKey::F12, Key::F12},
        {LibraryKey::F13, Key::Undefined},
        {LibraryKey::F15, Key::Undefined},
        {LibraryKey::Pause, Key::Pause},
    };
    for (const auto& [library, expected] : cases) {
        EXPECT_EQ(vq::detail::engineKey(library), expected)
            << "library key " << static_cast<int>(library);
    }
}

TEST(KeyTable, EveryEngineKeyIsReachableOnceExceptSlash) {
    std::map<Key, int> hits;
    // Starts at -1 because that is the library's code for Unknown, which adds one of the seven
    // Undefined hits.
    for (int code = -1; code < libraryKeyCount; ++code) {
        ++hits[vq::detail::engineKey(static_cast<LibraryKey>(code))];
    }
    // Relies on the engine's keys being numbered without gaps from Space to Numpad9. An engine key
    // that no library key reaches is created in the map with 0 hits, so it fails here too.
    for (int32_t value = static_cast<int32_t>(Key::Space);
         value <= static_cast<int32_t>(Key::Numpad9); ++value) {
        const Key key = static_cast<Key>(value);
        EXPECT_EQ(hits[key], key == Key::Slash ? 2 : 1) << "engine key " << value;
    }
    // Unknown, both system keys, menu and F13 to F15.
    EXPECT_EQ(hits[Key::Undefined], 7);
}

TEST(KeyTable, CodesOutsideTheLibrarysKeysAreUndefined) {
    // One code below Unknown, then the first two past the last real key.
    for (const int code : {-2, libraryKeyCount, libraryKeyCount + 1}) {
        EXPECT_EQ(vq::detail::engineKey(static_cast<LibraryKey>(code)), Key::Undefined) << code;
    }
}

TEST(ButtonTable, LibraryButtonsMapToEngineButtons) {
    const std::pair<sf::Mouse::Button, MouseButton> cases[] = {
        {sf::Mouse::Button::Left, MouseButton::Left},
        {sf::Mouse::Button::Right, MouseButton::Right},
        {sf::Mouse::Button::Middle, MouseButton::Middle},
    };
    for (const auto& [library, expected] : cases) {
        EXPECT_EQ(vq::detail::engineButton(library), expected)
            << "library button " << static_cast<int>(library);
    }
    // Each named button once; every other (extra) button is Undefined.
    std::map<MouseButton, int> hits;
    const int buttonCount = static_cast<int>(sf::Mouse::ButtonCount);
    for (int code = 0; code < buttonCount; ++code) {
        ++hits[vq::detail::engineButton(static_cast<sf::Mouse::Button>(code))];
    }
    EXPECT_EQ(hits[MouseButton::Left], 1);
    EXPECT_EQ(hits[MouseButton::Right], 1);
    EXPECT_EQ(hits[MouseButton::Middle], 1);
    // With the library's five buttons, the two extra ones land here.
    EXPECT_EQ(hits[MouseButton::Undefined], buttonCount - 3);
}

} // namespace
