// The primary display's mode on X11 through XRandR. Other platforms (Wayland,
// offscreen) report the primary screen's size and cannot change it.

#include "platform/QtServices.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform {
namespace {

// The fallback: it reports the primary screen's size in device pixels and ignores every change
// request.
class ScreenDisplay : public Display {
public:
    bool CurrentMode(DisplayMode& mode) const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        // size() is in device-independent pixels, so the ratio restores physical pixels; for
        // example, 1280x720 at 1.5 gives 1920x1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        mode = {size.width(), size.height()};
        return true;
    }
    void ChangeMode(int, int) override {}
};

class XRandrDisplay : public Display {
public:
    explicit XRandrDisplay(::Display* dpy) : dpy_(dpy) {}
    // The object owns the X connection it was given and closes it when destroyed.
    ~XRandrDisplay() override { XCloseDisplay(dpy_); }

    bool CurrentMode(DisplayMode& mode) const override
    {
        const Window root = DefaultRootWindow(dpy_);
        // The primary output's mode; without one (or without RandR 1.2) the
        // size of the whole screen.
        if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy_, root)) {
            bool found = false;
            const RROutput primary = XRRGetOutputPrimary(dpy_, root);
            // The loop stops at the first CRTC with a mode that drives the primary output. When no
            // primary output is set, the first CRTC with any mode is taken.
            for (int i = 0; i < res->ncrtc && !found; ++i) {
                XRRCrtcInfo* crtc = XRRGetCrtcInfo(dpy_, res, res->crtcs[i]);
                if (!crtc)
                    continue;
                bool drives = false;
                for (int o = 0; o < crtc->noutput; ++o)
                    drives = drives || crtc->outputs[o] == primary;
                if (crtc->mode != None && (drives || primary == None)) {
                    mode = {static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
                    found = true;
                }
                // Each CRTC record and the resources are freed whether or not a match was found.
                XRRFreeCrtcInfo(crtc);
            }
            XRRFreeScreenResources(res);
            if (found)
                return true;
        }
        // This size is the whole X screen, which may span several monitors.
        const int screen = DefaultScreen(dpy_);
        mode = {DisplayWidth(dpy_, screen), DisplayHeight(dpy_, screen)};
        return true;
    }

    void ChangeMode(int width, int height) override
    {
        const Window root = DefaultRootWindow(dpy_);
        XRRScreenConfiguration* config = XRRGetScreenInfo(dpy_, root);
        if (!config)
            return;
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        Rotation rotation = 0;
        XRRConfigCurrentConfiguration(config, &rotation);
        // Only a size listed exactly among the configurations is set, and the current rotation is
        // kept. Any other size leaves the mode unchanged without notice.
        for (int i = 0; i < count; ++i) {
            if (sizes[i].width == width && sizes[i].height == height) {
                XRRSetScreenConfig(dpy_, config, root, i, rotation, CurrentTime);
                break;
            }
        }
        XRRFreeScreenConfigInfo(config);
        // The sync sends the request and waits for the server, so the change is made before the
        // call returns.
        XSync(dpy_, False);
    }

private:
    ::Display* dpy_;
};

} // namespace

std::unique_ptr<Display> CreateSystemDisplay()
{
    // XRandR is used only under the xcb platform when the extension answers. Otherwise the
    // connection is closed and the Qt screen version is used.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        int eventBase = 0;
        int errorBase = 0;
        if (::Display* dpy = XOpenDisplay(nullptr)) {
            if (XRRQueryExtension(dpy, &eventBase, &errorBase))
                return std::make_unique<XRandrDisplay>(dpy);
            XCloseDisplay(dpy);
        }
    }
    return std::make_unique<ScreenDisplay>();
}

} // namespace platform
