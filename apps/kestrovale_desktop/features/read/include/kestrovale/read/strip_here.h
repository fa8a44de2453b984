#pragma once

#include <QObject>

#include <memory>

namespace kestrovale {

class AppEngine;
class DesktopWindows;
class StandingTicks;

/// Keeps the current read's strip window open while the show choice says
/// this computer shows a strip: a read that starts with the choice ticked
/// opens its strip once; unticking closes it, while a strip asked for
/// another way with the choice off stays; a strip the user closes during a
/// read unticks the choice, so that it is not reopened; an open that gives
/// no window is not tried again for that read. Only one open is in flight;
/// changes meanwhile are looked at once it ends.
class StripHere final : public QObject
{
    Q_OBJECT

public:
    /// Looks at the read, the windows and the choice at once and on every change.
    StripHere(AppEngine &engine, StandingTicks &ticks, DesktopWindows &windows);
    ~StripHere() override;

    /// Stops listening; an open in flight changes nothing once it ends.
    void dispose();

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
