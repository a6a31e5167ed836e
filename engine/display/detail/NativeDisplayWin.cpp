#include "engine/display/detail/NativeDisplay.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <utility>

namespace vq::detail {

// Windows composes every window off screen, so an uncovered window never loses its picture and
// no repaint is asked for; the window library has no call for copying parts of the back buffer,
// so every frame is swapped whole.

// The X11 side's GL calls; none here.
struct NativeDisplay::FrontCopyCalls {};

NativeDisplay::~NativeDisplay() = default;

bool NativeDisplay::open(std::string& reason) {
    // The window library takes for granted that a window can be made and faults when none can
    // (Wine without an X server, a service without a desktop); a small hidden window tried
    // first tells.
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        const DWORD error = GetLastError();
        reason = "no desktop to open a window on";
        if (error != 0) {
            reason += " (error " + std::to_string(error) + ")";
        }
        return false;
    }
    const HDC context = GetDC(probe);
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    const bool drawable = context != nullptr && ChoosePixelFormat(context, &wanted) != 0;
    if (context != nullptr) {
        ReleaseDC(probe, context);
    }
    DestroyWindow(probe);
    if (!drawable) {
        reason = "the desktop offers no OpenGL pixel format to draw the window with";
        return false;
    }
    connection = reinterpret_cast<void*>(1);
    return true;
}

void NativeDisplay::close() {
    connection = nullptr;
}

void NativeDisplay::watch(uint64_t windowHandle) {
    // The program's own icon (resource 1, the owl in nivlet) on the title bar and the task bar;
    // the window library's window class has none. A program without one keeps Windows' default.
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(windowHandle));
    for (const auto& [which, metric] :
         {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int edge = GetSystemMetrics(metric);
        const HANDLE icon = LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, edge, edge, 0);
        if (icon != nullptr) {
            SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
        }
    }
}

bool NativeDisplay::takeRepaintRequest() {
    return false;
}

std::optional<NativeDisplay::PixelRect> NativeDisplay::workArea() const {
    // The primary monitor less the task bar and docked tool bars: where new windows open.
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || area.right <= area.left ||
        area.bottom <= area.top) {
        return std::nullopt;
    }
    return PixelRect{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

namespace {

HWND windowOf(uint64_t windowHandle) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(windowHandle));
}

} // namespace

std::optional<NativeDisplay::FrameExtents>
NativeDisplay::frameExtents(uint64_t windowHandle, int32_t /*waitMillis*/) const {
    // Windows draws the frame itself and knows it at once: the window less its client area.
    RECT outer{};
    RECT client{};
    const HWND window = windowOf(windowHandle);
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) {
        return std::nullopt;
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return FrameExtents{origin.x - outer.left, outer.right - (origin.x + client.right),
                        origin.y - outer.top, outer.bottom - (origin.y + client.bottom)};
}

std::optional<NativeDisplay::PixelRect> NativeDisplay::windowRect(uint64_t windowHandle) const {
    RECT client{};
    const HWND window = windowOf(windowHandle);
    if (!GetClientRect(window, &client)) {
        return std::nullopt;
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return PixelRect{origin.x, origin.y, client.right, client.bottom};
}

bool NativeDisplay::isMaximised(uint64_t windowHandle) const {
    return IsZoomed(windowOf(windowHandle)) != 0;
}

void NativeDisplay::askMaximised(uint64_t windowHandle) const {
    ShowWindow(windowOf(windowHandle), SW_MAXIMIZE);
}

// Windows ties a window to its shortcut by the program itself, so there is no class to name.
void NativeDisplay::setWindowClass(uint64_t /*windowHandle*/, const std::string& /*name*/) const {}

void NativeDisplay::askFullScreen(uint64_t /*windowHandle*/) const {
    // A borderless window of the monitor's size is full screen on Windows: the task bar steps
    // back for it by itself.
}

std::vector<Rgba> NativeDisplay::readPixels(uint64_t windowHandle, int32_t width,
                                            int32_t height) const {
    std::vector<Rgba> pixels;
    if (connection == nullptr || width <= 0 || height <= 0) {
        return pixels;
    }
    // The shown frame is the front buffer of the window's own GL context, which the window
    // library keeps current after showing it.
    const HDC current = wglGetCurrentDC();
    const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(windowHandle));
    if (wglGetCurrentContext() == nullptr || current == nullptr ||
        WindowFromDC(current) != window) {
        return pixels;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> rows(count * 4);
    // Errors left over from earlier calls would be taken for this read's.
    for (int leftOver = 0; leftOver < 16 && glGetError() != GL_NO_ERROR; ++leftOver) {
    }
    glFinish();
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glReadBuffer(GL_BACK);
    if (glGetError() != GL_NO_ERROR) {
        return pixels;
    }
    pixels.reserve(count);
    // GL counts rows from the bottom.
    for (int32_t y = height - 1; y >= 0; --y) {
        const unsigned char* row = rows.data() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x) {
            pixels.push_back(Rgba{row[4 * x], row[4 * x + 1], row[4 * x + 2], 255});
        }
    }
    return pixels;
}

bool NativeDisplay::canCopyToFront() {
    return false;
}

bool NativeDisplay::copyToFront(const std::vector<PixelRect>& /*rects*/,
                                int32_t /*windowHeight*/) const {
    return false;
}

} // namespace vq::detail
