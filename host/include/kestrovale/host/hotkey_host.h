#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace kestrovale::host {

/// System-wide key combinations that fire while another program has the
/// focus. Key codes are the channel's (Windows virtual-key codes) and the
/// modifier bits 1 Alt, 2 Control, 4 Shift, 8 the logo key.
class GlobalKeyGrabber
{
public:
    virtual ~GlobalKeyGrabber() = default;
    /// False when the combination cannot be had: taken by another program,
    /// a key this keyboard lacks, or no window system that grants it.
    virtual bool grab(int id, int keyCode, int modifiers) = 0;
    virtual void release(int id) = 0;
    /// Once per press of a grabbed combination; holding it fires once.
    std::function<void(int id)> onPressed;
};

/// The X11 key grabs of this process's display connection; one that grants
/// nothing when the application does not run on X11 (Wayland, offscreen).
std::unique_ptr<GlobalKeyGrabber> makeSystemKeyGrabber();

/// The host's side of "kestrovale/hotkeys" on the main engine: "setBindings"
/// grabs exactly the list it is given (numbered 1, 2, 3 ... in the order of
/// the grabs that succeeded, each call starting again) and answers, by
/// binding id, which it holds; "clearBindings" lets them all go. A press of
/// a held combination calls "hotKeyPressed" {"id"} on the app, without
/// waiting for its answer.
class HotkeyHost
{
public:
    static constexpr QStringView channelName = u"kestrovale/hotkeys";

    /// The system's grabber when none is given.
    explicit HotkeyHost(std::shared_ptr<ChannelEndpoint> mainEnd,
                        std::unique_ptr<GlobalKeyGrabber> grabber = {});
    ~HotkeyHost();
    HotkeyHost(const HotkeyHost &) = delete;
    HotkeyHost &operator=(const HotkeyHost &) = delete;

    /// The binding ids by numeric id, as registered now.
    std::map<int, QString> registered() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale::host
