#pragma once

#include <QObject>

#include <memory>

namespace kestrovale {

class AppEngine;
class DesktopConnectivity;
class DesktopWindows;

/// The strip of a cast to this computer ("cast-strip/overlay", joined to
/// the hub's show as the display member "Strip"): open while the casting
/// device's screen form asks for a strip and the hub hosts a show with a
/// port, closed when the form stops asking (the hub says so when the cast
/// ends too). A strip that could not open for want of hosting is tried
/// again at the hub's next word on it. The form's look becomes this
/// computer's stored strip look ("strip.look", and "strip.overlay" when the
/// form says) and is then sent to the cast strip; a look that could not be
/// stored is sent nowhere. Every placement the casting device sends moves
/// every open strip of this computer, the read's first.
class CastStrip final : public QObject
{
    Q_OBJECT

public:
    /// Listens to the hub, and looks at once whether the strip should be open.
    CastStrip(AppEngine &engine, DesktopConnectivity &hub, DesktopWindows &windows);
    ~CastStrip() override;

    /// Stops listening; a look being stored is sent nowhere once stored.
    void dispose();

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
