#include "engine/display/detail/NativeDisplay.hpp"

#if defined(__linux__)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vq::detail {

#if defined(__linux__)

namespace {

Display* asDisplay(void* connection) {
    return static_cast<Display*>(connection);
}

// XGetImage on a window that is not wholly on the screen is a protocol error, and Xlib's
// default handler ends the process; around our own requests, errors are only noted.
bool requestFailed = false;

int noteError(Display* /*display*/, XErrorEvent* /*error*/) {
    requestFailed = true;
    return 0;
}

// Runs the requests, waits for the server to have handled them and tells whether they all
// succeeded.
template <typename Requests> bool succeeds(Display* display, Requests requests) {
    XSync(display, False);
    requestFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteError);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !requestFailed;
}

// The 8 bits of one colour channel from a pixel value and the channel's mask.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255UL / maximum);
}

} // namespace

NativeDisplay::~NativeDisplay() {
    close();
}

bool NativeDisplay::open(std::string& reason) {
    close();
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        reason = "no X display to open the window on (DISPLAY is not set)";
        return false;
    }
    connection = XOpenDisplay(name);
    if (connection == nullptr) {
        reason = std::string("cannot connect to the X display \"") + name + "\"";
        return false;
    }
    return true;
}

void NativeDisplay::close() {
    if (connection != nullptr) {
        XCloseDisplay(asDisplay(connection));
        connection = nullptr;
    }
    frontCopy = nullptr;
}

void NativeDisplay::watch(uint64_t windowHandle) {
    if (connection == nullptr) {
        return;
    }
    // Each client chooses its own events on a window, so this does not take any from the
    // library. Should it fail, the once-a-second repaint still restores the picture.
    succeeds(asDisplay(connection), [&] {
        XSelectInput(asDisplay(connection), static_cast<Window>(windowHandle),
                     ExposureMask | StructureNotifyMask | FocusChangeMask);
    });
    // Where the server offers it, it keeps the window's pixels while other windows cover it:
    // uncovering the window then shows the kept picture at once, and reading the window back
    // gets its own pixels rather than those of whatever lies on top of it.
    succeeds(asDisplay(connection), [&] {
        XSetWindowAttributes attributes{};
        attributes.backing_store = WhenMapped;
        XChangeWindowAttributes(asDisplay(connection), static_cast<Window>(windowHandle),
                                CWBackingStore, &attributes);
    });
}

bool NativeDisplay::takeRepaintRequest() {
    if (connection == nullptr) {
        return false;
    }
    Display* display = asDisplay(connection);
    bool repaint = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
        case ConfigureNotify:
        case MapNotify:
        case FocusIn:
            repaint = true;
            break;
        default:
            break;
        }
    }
    return repaint;
}

namespace {

// The 32-bit items (cardinals, atoms, window ids) of a window property of the given type, as many
// as it holds up to `limit`.
std::vector<long> propertyItems(Display* display, Window window, const char* name, Atom itemType,
                                long limit) {
    std::vector<long> values;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return values;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool read = succeeds(display, [&] {
        XGetWindowProperty(display, window, property, 0, limit, False, itemType, &type, &format,
                           &count, &after, &data);
    });
    if (read && type == itemType && format == 32 && data != nullptr) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

std::vector<long> rootCardinals(Display* display, const char* name, long limit) {
    return propertyItems(display, DefaultRootWindow(display), name, XA_CARDINAL, limit);
}

// Whether a window manager that follows the desktop conventions runs: it names its own window
// on the root, and that window exists.
bool windowManagerRuns(Display* display) {
    const std::vector<long> check = propertyItems(display, DefaultRootWindow(display),
                                                  "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    if (check.size() != 1 || check[0] == 0) {
        return false;
    }
    XWindowAttributes attributes{};
    return succeeds(display, [&] {
        XGetWindowAttributes(display, static_cast<Window>(check[0]), &attributes);
    });
}

// Asks the window manager to add (or remove) up to two states of a window's _NET_WM_STATE.
void askState(Display* display, Window window, bool add, const char* first, const char* second) {
    succeeds(display, [&] {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = add ? 1 : 0;
        event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first, False));
        event.xclient.data.l[2] =
            second != nullptr ? static_cast<long>(XInternAtom(display, second, False)) : 0;
        event.xclient.data.l[3] = 1; // asked by a normal application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    });
}

} // namespace

std::optional<NativeDisplay::PixelRect> NativeDisplay::workArea() const {
    if (connection == nullptr) {
        return std::nullopt;
    }
    Display* display = asDisplay(connection);
    // Four values (left, top, width, height) per virtual desktop; the current one counts.
    long desktop = 0;
    const std::vector<long> current = rootCardinals(display, "_NET_CURRENT_DESKTOP", 1);
    if (current.size() == 1 && current[0] >= 0 && current[0] < 64) {
        desktop = current[0];
    }
    const std::vector<long> areas = rootCardinals(display, "_NET_WORKAREA", 4 * 64);
    const auto first = static_cast<size_t>(4 * desktop);
    if (areas.size() < first + 4) {
        return std::nullopt;
    }
    PixelRect area{static_cast<int32_t>(areas[first]), static_cast<int32_t>(areas[first + 1]),
                   static_cast<int32_t>(areas[first + 2]), static_cast<int32_t>(areas[first + 3])};
    if (area.width <= 0 || area.height <= 0) {
        return std::nullopt;
    }
    return area;
}

void NativeDisplay::askFullScreen(uint64_t windowHandle) const {
    if (connection == nullptr) {
        return;
    }
    askState(asDisplay(connection), static_cast<Window>(windowHandle), true,
             "_NET_WM_STATE_FULLSCREEN", nullptr);
}

std::optional<NativeDisplay::FrameExtents> NativeDisplay::frameExtents(uint64_t windowHandle,
                                                                       int32_t waitMillis) const {
    if (connection == nullptr) {
        return std::nullopt;
    }
    Display* display = asDisplay(connection);
    if (!windowManagerRuns(display)) {
        return std::nullopt;
    }
    // A window manager sets the property when it frames the window, which may be a moment after
    // the window was mapped.
    constexpr int32_t stepMillis = 10;
    for (int32_t waited = 0;; waited += stepMillis) {
        const std::vector<long> sides = propertyItems(display, static_cast<Window>(windowHandle),
                                                      "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
        if (sides.size() == 4) {
            FrameExtents extents;
            extents.left = static_cast<int32_t>(std::clamp(sides[0], 0L, 4096L));
            extents.right = static_cast<int32_t>(std::clamp(sides[1], 0L, 4096L));
            extents.top = static_cast<int32_t>(std::clamp(sides[2], 0L, 4096L));
            extents.bottom = static_cast<int32_t>(std::clamp(sides[3], 0L, 4096L));
            return extents;
        }
        if (waited >= waitMillis) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMillis));
    }
}

std::optional<NativeDisplay::PixelRect> NativeDisplay::windowRect(uint64_t windowHandle) const {
    if (connection == nullptr) {
        return std::nullopt;
    }
    Display* display = asDisplay(connection);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    const bool read = succeeds(display, [&] {
        XGetWindowAttributes(display, static_cast<Window>(windowHandle), &attributes);
        XTranslateCoordinates(display, static_cast<Window>(windowHandle),
                              DefaultRootWindow(display), 0, 0, &x, &y, &child);
    });
    if (!read || attributes.width <= 0 || attributes.height <= 0) {
        return std::nullopt;
    }
    return PixelRect{x, y, attributes.width, attributes.height};
}

bool NativeDisplay::isMaximised(uint64_t windowHandle) const {
    if (connection == nullptr) {
        return false;
    }
    Display* display = asDisplay(connection);
    const std::vector<long> states =
        propertyItems(display, static_cast<Window>(windowHandle), "_NET_WM_STATE", XA_ATOM, 64);
    const auto across =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    const auto down =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    return std::find(states.begin(), states.end(), across) != states.end() &&
           std::find(states.begin(), states.end(), down) != states.end();
}

void NativeDisplay::askMaximised(uint64_t windowHandle) const {
    if (connection == nullptr) {
        return;
    }
    askState(asDisplay(connection), static_cast<Window>(windowHandle), true,
             "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT");
}

void NativeDisplay::setWindowClass(uint64_t windowHandle, const std::string& name) const {
    if (connection == nullptr || name.empty()) {
        return;
    }
    Display* display = asDisplay(connection);
    // Xlib takes non-const strings but does not change them.
    std::string instance = name;
    std::string kind = name;
    XClassHint hint{};
    hint.res_name = instance.data();
    hint.res_class = kind.data();
    succeeds(display, [&] { XSetClassHint(display, static_cast<Window>(windowHandle), &hint); });
}

std::vector<Rgba> NativeDisplay::readPixels(uint64_t windowHandle, int32_t width,
                                            int32_t height) const {
    std::vector<Rgba> pixels;
    if (connection == nullptr || width <= 0 || height <= 0) {
        return pixels;
    }
    Display* display = asDisplay(connection);
    XImage* image = nullptr;
    const bool read = succeeds(display, [&] {
        image = XGetImage(display, static_cast<Window>(windowHandle), 0, 0,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                          ZPixmap);
    });
    if (image == nullptr || !read) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return pixels;
    }
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels.push_back(Rgba{channel(pixel, image->red_mask),
                                  channel(pixel, image->green_mask),
                                  channel(pixel, image->blue_mask), 255});
        }
    }
    XDestroyImage(image);
    return pixels;
}

// Looked up at run time from the GL library the window library has loaded, so that the engine
// does not link one of its own; Xlib's types stand in for GLX's (a GLXDrawable is an XID).
struct NativeDisplay::FrontCopyCalls {
    using Procedure = void (*)();
    Display* (*currentDisplay)() = nullptr;
    XID (*currentDrawable)() = nullptr;
    const char* (*extensions)(Display*, int) = nullptr;
    void (*copySubBuffer)(Display*, XID, int, int, int, int) = nullptr;
    void (*flush)() = nullptr;
};

namespace {

template <typename Call, typename Find> bool lookUp(Call& call, Find find, const char* name) {
    call = reinterpret_cast<Call>(find(reinterpret_cast<const unsigned char*>(name)));
    return call != nullptr;
}

// True when the space-separated list holds the name as a whole word.
bool listed(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

} // namespace

bool NativeDisplay::canCopyToFront() {
    static const FrontCopyCalls* const calls = []() -> const FrontCopyCalls* {
        using Find = FrontCopyCalls::Procedure (*)(const unsigned char*);
        const auto find = reinterpret_cast<Find>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
        static FrontCopyCalls found;
        if (find == nullptr || !lookUp(found.currentDisplay, find, "glXGetCurrentDisplay") ||
            !lookUp(found.currentDrawable, find, "glXGetCurrentDrawable") ||
            !lookUp(found.extensions, find, "glXQueryExtensionsString") ||
            !lookUp(found.copySubBuffer, find, "glXCopySubBufferMESA") ||
            !lookUp(found.flush, find, "glFlush")) {
            return nullptr;
        }
        return &found;
    }();
    frontCopy = nullptr;
    if (calls == nullptr) {
        return false;
    }
    // A lookup succeeds for names the driver does not serve; only the extension list tells.
    Display* display = calls->currentDisplay();
    if (display == nullptr || calls->currentDrawable() == 0) {
        return false;
    }
    const char* extensions = calls->extensions(display, DefaultScreen(display));
    if (extensions == nullptr || !listed(extensions, "GLX_MESA_copy_sub_buffer")) {
        return false;
    }
    frontCopy = calls;
    return true;
}

bool NativeDisplay::copyToFront(const std::vector<PixelRect>& rects, int32_t windowHeight) const {
    if (frontCopy == nullptr) {
        return false;
    }
    Display* display = frontCopy->currentDisplay();
    const XID drawable = frontCopy->currentDrawable();
    if (display == nullptr || drawable == 0) {
        return false;
    }
    frontCopy->flush();
    // On the window library's own connection: a refused copy must not reach Xlib's default
    // handler, which ends the process.
    return succeeds(display, [&] {
        for (const PixelRect& rect : rects) {
            // GL counts rows from the bottom.
            frontCopy->copySubBuffer(display, drawable, rect.left,
                                     windowHeight - rect.top - rect.height, rect.width,
                                     rect.height);
        }
    });
}

#else

NativeDisplay::~NativeDisplay() = default;

bool NativeDisplay::open(std::string& /*reason*/) {
    return true;
}

void NativeDisplay::close() {}

void NativeDisplay::watch(uint64_t /*windowHandle*/) {}

bool NativeDisplay::takeRepaintRequest() {
    return false;
}

std::optional<NativeDisplay::PixelRect> NativeDisplay::workArea() const {
    return std::nullopt;
}

void NativeDisplay::askFullScreen(uint64_t /*windowHandle*/) const {}

std::optional<NativeDisplay::FrameExtents>
NativeDisplay::frameExtents(uint64_t /*windowHandle*/, int32_t /*waitMillis*/) const {
    return std::nullopt;
}

std::optional<NativeDisplay::PixelRect> NativeDisplay::windowRect(uint64_t /*windowHandle*/) const {
    return std::nullopt;
}

bool NativeDisplay::isMaximised(uint64_t /*windowHandle*/) const {
    return false;
}

void NativeDisplay::askMaximised(uint64_t /*windowHandle*/) const {}

void NativeDisplay::setWindowClass(uint64_t /*windowHandle*/, const std::string& /*name*/) const {}

std::vector<Rgba> NativeDisplay::readPixels(uint64_t /*windowHandle*/, int32_t /*width*/,
                                            int32_t /*height*/) const {
    return {};
}

struct NativeDisplay::FrontCopyCalls {};

bool NativeDisplay::canCopyToFront() {
    return false;
}

bool NativeDisplay::copyToFront(const std::vector<PixelRect>& /*rects*/,
                                int32_t /*windowHeight*/) const {
    return false;
}

#endif

} // namespace vq::detail
