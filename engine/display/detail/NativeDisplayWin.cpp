#include "engine/display/detail/NativeDisplay.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace vq::detail {

// The window library has no call for copying parts of the back buffer, so every frame is swapped
// whole.

// The X11 side's GL calls; none here.
struct NativeDisplay::FrontCopyCalls {};

namespace {

// What an open display keeps: the window whose messages it watches.
struct Session {
    HWND watched = nullptr;
};

Session* sessionOf(void* connection) {
    return static_cast<Session*>(connection);
}

HWND windowOf(uint64_t windowHandle) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(windowHandle));
}

// The watched window keeps, as properties of its own, the window library's procedure that its
// messages go on to and a mark set when one of them asked for a repaint. Nothing of the display
// itself is reached from the window's messages, so neither can outlive the other.
constexpr const wchar_t* libraryProcedureName = L"vq.libraryProcedure";
constexpr const wchar_t* repaintMarkName = L"vq.repaint";

LRESULT CALLBACK watchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto library = reinterpret_cast<WNDPROC>(GetPropW(window, libraryProcedureName));
    switch (message) {
    // Shown again, uncovered where nothing kept the picture (Wine on X, Windows without desktop
    // composition), resized or focused again: as on X11, the picture is drawn again.
    case WM_PAINT:
    case WM_SIZE:
    case WM_SETFOCUS:
        SetPropW(window, repaintMarkName, reinterpret_cast<HANDLE>(1));
        break;
    case WM_NCDESTROY:
        // The window's last message: it gives up its properties and its own procedure.
        RemovePropW(window, repaintMarkName);
        RemovePropW(window, libraryProcedureName);
        if (library != nullptr) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(library));
        }
        break;
    default:
        break;
    }
    return library != nullptr ? CallWindowProcW(library, window, message, wParam, lParam)
                              : DefWindowProcW(window, message, wParam, lParam);
}

// Gives the window its library's procedure back, where no one has put another in front of ours
// since; one that has keeps calling ours, which passes every message on.
void unwatch(HWND window) {
    if (window == nullptr || IsWindow(window) == 0 ||
        GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(watchingProcedure)) {
        return;
    }
    const auto library = reinterpret_cast<LONG_PTR>(GetPropW(window, libraryProcedureName));
    if (library != 0) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, library);
        RemovePropW(window, libraryProcedureName);
        RemovePropW(window, repaintMarkName);
    }
}

} // namespace

NativeDisplay::~NativeDisplay() {
    close();
}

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
    close();
    connection = new Session;
    return true;
}

void NativeDisplay::close() {
    if (Session* session = sessionOf(connection)) {
        unwatch(session->watched);
        delete session;
    }
    connection = nullptr;
}

void NativeDisplay::watch(uint64_t windowHandle) {
    const HWND window = windowOf(windowHandle);
    // The program's own icon (resource 1, the owl in nivlet) on the title bar and the task bar;
    // the window library's window class has none. A program without one keeps Windows' default.
    const HINSTANCE program = GetModuleHandleW(nullptr);
    for (const auto& [which, metric] :
         {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int edge = GetSystemMetrics(metric);
        const HANDLE icon = LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, edge, edge, 0);
        if (icon != nullptr) {
            SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
        }
    }

    Session* session = sessionOf(connection);
    if (session == nullptr || IsWindow(window) == 0) {
        return;
    }
    if (session->watched != window) {
        unwatch(session->watched);
    }
    session->watched = window;
    // The window's messages pass through ours first, on their way to the window library's
    // procedure; should that fail, the once-a-second repaint still restores the picture.
    const LONG_PTR library = GetWindowLongPtrW(window, GWLP_WNDPROC);
    if (library == 0 || library == reinterpret_cast<LONG_PTR>(watchingProcedure) ||
        SetPropW(window, libraryProcedureName, reinterpret_cast<HANDLE>(library)) == 0) {
        return;
    }
    if (SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchingProcedure)) ==
        0) {
        RemovePropW(window, libraryProcedureName);
    }
}

bool NativeDisplay::takeRepaintRequest() {
    const Session* session = sessionOf(connection);
    return session != nullptr && session->watched != nullptr &&
           RemovePropW(session->watched, repaintMarkName) != nullptr;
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
    // What the screen shows where the window's client area lies, copied from the screen itself:
    // a GL window's own device context holds none of its GL picture, and its front buffer need
    // not be kept (Wine keeps none), while the screen always has the frame last swapped.
    const HWND window = windowOf(windowHandle);
    POINT origin{0, 0};
    if (IsWindow(window) == 0 || ClientToScreen(window, &origin) == 0) {
        return pixels;
    }
    const int32_t screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int32_t screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int32_t screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (origin.x < screenLeft || origin.y < screenTop ||
        origin.x + width > screenLeft + screenWidth ||
        origin.y + height > screenTop + screenHeight) {
        return pixels;
    }
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return pixels;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC copy = CreateCompatibleDC(screen);
    const HBITMAP picture =
        copy != nullptr ? CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0)
                        : nullptr;
    bool copied = false;
    if (picture != nullptr && bits != nullptr) {
        const HGDIOBJ previous = SelectObject(copy, picture);
        // CAPTUREBLT takes in layered windows drawn over ours too: the screen as it looks.
        copied = BitBlt(copy, 0, 0, width, height, screen, origin.x, origin.y,
                        SRCCOPY | CAPTUREBLT) != 0;
        GdiFlush();
        SelectObject(copy, previous);
    }
    if (copied) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        const auto* bgrx = static_cast<const unsigned char*>(bits);
        pixels.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            pixels.push_back(Rgba{bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i], 255});
        }
    }
    if (picture != nullptr) {
        DeleteObject(picture);
    }
    if (copy != nullptr) {
        DeleteDC(copy);
    }
    ReleaseDC(nullptr, screen);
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
