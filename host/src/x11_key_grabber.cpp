// Global hot keys on X11: passive grabs of the root window on the display
// connection Qt opened, whose key events reach Qt's event loop and are
// picked out by a native event filter before Qt drops them (the root is no
// window of Qt's).

#include "kestrovale/host/hotkey_host.h"
#include "x11_keys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSet>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <map>

namespace kestrovale::host {

namespace {

// Caps Lock and Num Lock change the state of every key event: a grab holds
// only for the exact state, so each combination is grabbed with each of
// them on and off.
constexpr unsigned lockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned meaningfulMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

/// Errors of the requests made while it lives are noted rather than
/// reported (Xlib's default ends the process); `XSync` makes them arrive.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display) : m_display(display)
    {
        s_failed = false;
        m_previous = XSetErrorHandler(&ErrorTrap::note);
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }

    /// True when a request since the trap was set failed (BadAccess when
    /// another client holds the combination).
    bool failed()
    {
        XSync(m_display, False);
        return s_failed;
    }

private:
    static int note(Display *, XErrorEvent *) // NOLINT(readability-non-const-parameter)
    {
        s_failed = true;
        return 0;
    }

    static inline bool s_failed = false;
    Display *m_display;
    XErrorHandler m_previous;
};

class NoKeyGrabber final : public GlobalKeyGrabber
{
public:
    bool grab(int, int, int) override { return false; }
    void release(int) override {}
};

class X11KeyGrabber final : public GlobalKeyGrabber, public QAbstractNativeEventFilter
{
public:
    explicit X11KeyGrabber(Display *display) : m_display(display), m_root(DefaultRootWindow(display))
    {
        // Holding the keys sends presses only, no releases between them,
        // so that a held combination fires once.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(m_display, True, &supported);
        qGuiApp->installNativeEventFilter(this);
    }

    ~X11KeyGrabber() override
    {
        qGuiApp->removeNativeEventFilter(this);
        for (const auto &[id, grabbed] : m_grabs)
            ungrab(grabbed);
        XFlush(m_display);
    }

    bool grab(int id, int keyCode, int modifiers) override
    {
        const auto keysym = keysymOfVirtualKey(keyCode);
        if (!keysym)
            return false;
        const KeyCode code = XKeysymToKeycode(m_display, *keysym);
        if (code == 0)
            return false;
        const Grab grabbed{.keycode = code, .modifiers = x11ModifierMask(modifiers)};
        // X lets a client grab its own combination again; the channel
        // refuses it, as any combination held already.
        for (const auto &[other, held] : m_grabs) {
            if (held.keycode == grabbed.keycode && held.modifiers == grabbed.modifiers)
                return false;
        }
        ErrorTrap trap(m_display);
        for (const unsigned lock : lockMasks)
            XGrabKey(m_display, code, grabbed.modifiers | lock, m_root, False, GrabModeAsync, GrabModeAsync);
        if (trap.failed()) {
            // Another client has it: the grabs of the other lock states
            // that went through are let go too.
            ungrab(grabbed);
            trap.failed();
            return false;
        }
        m_grabs[id] = grabbed;
        return true;
    }

    void release(int id) override
    {
        const auto found = m_grabs.find(id);
        if (found == m_grabs.end())
            return;
        const Grab grabbed = found->second;
        m_grabs.erase(found);
        ErrorTrap trap(m_display);
        ungrab(grabbed);
        trap.failed();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const auto type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (key->event != m_root)
            return false;
        if (type == XCB_KEY_RELEASE) {
            m_down.remove(key->detail);
            return false;
        }
        const unsigned modifiers = key->state & meaningfulMask;
        for (const auto &[id, grabbed] : m_grabs) {
            if (grabbed.keycode != key->detail || grabbed.modifiers != modifiers)
                continue;
            // With detectable repeat, a held key presses again and again.
            if (m_down.contains(key->detail))
                return true;
            m_down.insert(key->detail);
            if (onPressed)
                onPressed(id);
            return true;
        }
        return false;
    }

private:
    struct Grab {
        unsigned keycode = 0;
        unsigned modifiers = 0;
    };

    void ungrab(const Grab &grabbed)
    {
        for (const unsigned lock : lockMasks)
            XUngrabKey(m_display, int(grabbed.keycode), grabbed.modifiers | lock, m_root);
    }

    Display *m_display;
    Window m_root;
    std::map<int, Grab> m_grabs;
    QSet<unsigned> m_down;
};

} // namespace

std::unique_ptr<GlobalKeyGrabber> makeSystemKeyGrabber()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::make_unique<NoKeyGrabber>();
    return std::make_unique<X11KeyGrabber>(display);
}

} // namespace kestrovale::host
