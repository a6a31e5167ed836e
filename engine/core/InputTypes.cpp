/*
 * Translates keys and mouse buttons to names and back. Two constant tables pair names with
 * enumerators, and both directions scan the same table, so they cannot disagree. Lookups by name
 * ignore letter case through sameLetters; whatever matches no row comes back as Undefined.
 */
#include "engine/core/InputTypes.hpp"

#include <array>
#include <cctype>
#include <cstring>

namespace vq {

namespace {

// One row of keyNames. The array's size of 94 must equal its number of rows, one for each key
// value 0 to 93: a missing row would be filled with a null name, which sameLetters would pass to
// strlen.
struct NamedKey {
    const char* name;
    Key key;
};

// clang-format off
constexpr std::array<NamedKey, 94> keyNames{{
    {"Space", Key::Space}, {"Enter", Key::Enter}, {"Escape", Key::Escape}, {"Tab", Key::Tab},
    {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
    {"Pause", Key::Pause}, {"Subtract", Key::Subtract}, {"Add", Key::Add}, {"Grave", Key::Grave},
    {"Period", Key::Period}, {"Comma", Key::Comma}, {"Slash", Key::Slash},
    {"LControl", Key::LControl}, {"RControl", Key::RControl}, {"LShift", Key::LShift},
    {"RShift", Key::RShift},
    {"F1", Key::F1}, {"F2", Key::F2}, {"F3", Key::F3}, {"F4", Key::F4}, {"F5", Key::F5},
    {"F6", Key::F6}, {"F7", Key::F7}, {"F8", Key::F8}, {"F9", Key::F9}, {"F10", Key::F10},
    {"F11", Key::F11}, {"F12", Key::F12},
    {"A", Key::A}, {"B", Key::B}, {"C", Key::C}, {"D", Key::D}, {"E", Key::E}, {"F", Key::F},
    {"G", Key::G}, {"H", Key::H}, {"I", Key::I}, {"J", Key::J}, {"K", Key::K}, {"L", Key::L},
    {"M", Key::M}, {"N", Key::N}, {"O", Key::O}, {"P", Key::P}, {"Q", Key::Q}, {"R", Key::R},
    {"S", Key::S}, {"T", Key::T}, {"U", Key::U}, {"V", Key::V}, {"W", Key::W}, {"X", Key::X},
    {"Y", Key::Y}, {"Z", Key::Z},
    {"Num1", Key::Num1}, {"Num2", Key::Num2}, {"Num3", Key::Num3}, {"Num4", Key::Num4},
    {"Num5", Key::Num5}, {"Num6", Key::Num6}, {"Num7", Key::Num7}, {"Num8", Key::Num8},
    {"Num9", Key::Num9}, {"Num0", Key::Num0},
    {"Backspace", Key::Backspace}, {"Equal", Key::Equal}, {"Backslash", Key::Backslash},
    {"LAlt", Key::LAlt}, {"RAlt", Key::RAlt}, {"LBracket", Key::LBracket},
    {"RBracket", Key::RBracket}, {"Semicolon", Key::Semicolon}, {"Apostrophe", Key::Apostrophe},
    {"Hyphen", Key::Hyphen},
    {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown}, {"End", Key::End}, {"Home", Key::Home},
    {"Insert", Key::Insert}, {"Delete", Key::Delete}, {"Multiply", Key::Multiply},
    {"Numpad0", Key::Numpad0}, {"Numpad1", Key::Numpad1}, {"Numpad2", Key::Numpad2},
    {"Numpad3", Key::Numpad3}, {"Numpad4", Key::Numpad4}, {"Numpad5", Key::Numpad5},
    {"Numpad6", Key::Numpad6}, {"Numpad7", Key::Numpad7}, {"Numpad8", Key::Numpad8},
    {"Numpad9", Key::Numpad9},
}};
// clang-format on

bool sameLetters(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    // Checked first so that the loop can index both strings up to length; "Num" against "Num1"
    // ends here, 3 against 4.
    if (a.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // tolower is defined only for EOF and values an unsigned char can hold, so a negative char
        // from a non-ASCII name needs the cast.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

struct NamedButton {
    const char* name;
    MouseButton button;
};

// Kept apart from keyNames because "Left" and "Right" name arrow keys there and buttons here.
constexpr std::array<NamedButton, 3> buttonNames{{
    {"Left", MouseButton::Left},
    {"Right", MouseButton::Right},
    {"Middle", MouseButton::Middle},
}};

} // namespace

const char* keyName(Key key) {
    for (const NamedKey& named : keyNames) {
        if (named.key == key) {
            return named.name;
        }
    }
    return "Undefined";
}

Key keyFromName(const std::string& name) {
    for (const NamedKey& named : keyNames) {
        if (sameLetters(name, named.name)) {
            return named.key;
        }
    }
    // An empty name ends here, as no row's name has length 0; so does "Undefined", which therefore
    // survives the round trip through keyName.
    return Key::Undefined;
}

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* mouseButtonName(MouseButton button) {
    for (const NamedButton& named : buttonNames) {
        if (named.button == button) {
            return named.name;
        }
    }
    return "Undefined";
}

MouseButton mouseButtonFromName(const std::string& name) {
    for (const NamedButton& named : buttonNames) {
        if (sameLetters(name, named.name)) {
            return named.button;
        }
    }
    return MouseButton::Undefined;
}

} // namespace vq
