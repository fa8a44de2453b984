#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/show/this_computer_screens.h"

#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class EditorVoiceSource;
class LocalScreens;
class StandingTicks;

/// What the shell gives a show besides the engine's services.
struct DesktopShowWiringInputs {
    /// The page of the main window the show starts from; its notices and
    /// its language are the show's.
    QPointer<QWidget> page;
    /// This computer's screens, the shell's: the local screens of the show
    /// and the hub's screen choices over them. None: no local screens.
    QPointer<ThisComputerScreens> thisComputer;
    /// The show choices the rows set, shared with the hub's screen choices;
    /// those of `thisComputer`, else the registered ones, else its own over
    /// the preferences when not given.
    std::shared_ptr<StandingTicks> ticks;
    /// Each may be empty: nothing happens then.
    std::function<void()> openShowList;
    std::function<void()> showVoiceHelp;
    std::function<void()> addDevice;
    std::function<void(const QString &deviceId)> manageDevice;
    std::function<void()> explainThisDevice;
    /// The computer's clock and Qt's timers when not given.
    std::shared_ptr<WallClock> wallClock;
    std::shared_ptr<TimerSource> timers;
};

/// The show model of a main-window shell over the engine's real hub, reads,
/// screens and voice source, with the adapters it reaches them through.
/// The registered services are looked up as they are: this computer's
/// screens are the shell's, given in the inputs, and without them there are
/// no local screens; without registered show choices it makes its own over
/// the preferences. The editor's voice source is its own.
class DesktopShowWiring final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopShowWiring";

    /// Null when the engine has no connectivity hub or no known-devices
    /// store: there is no show to model.
    static std::unique_ptr<DesktopShowWiring> make(AppEngine &engine, DesktopShowWiringInputs inputs);
    ~DesktopShowWiring() override;

    DesktopShowModel &model() const;
    /// Null without this computer's screens.
    LocalScreens *localScreens() const;
    EditorVoiceSource &voiceSource() const;

    struct Parts;

private:
    explicit DesktopShowWiring(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> d;
};

} // namespace kestrovale
