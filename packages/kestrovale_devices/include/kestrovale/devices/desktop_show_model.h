#pragma once

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/device_row.h"
#include "kestrovale/devices/show_ports.h"
#include "kestrovale/devices/show_words.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

/// Why a show did not start: hosting, the launch or this computer's
/// screens failed.
struct ShowStartFailure {
    QString reason;
    friend bool operator==(const ShowStartFailure &, const ShowStartFailure &) = default;
};

using ShowStartResult = Result<void, ShowStartFailure>;

/// Everything a show model works with; none of it is owned by the model,
/// and every pointer but the optional ones outlives it.
struct DesktopShowModelSettings {
    ShowHub *hub = nullptr;
    StandingTicks *ticks = nullptr;
    /// Tells when an alias changed; may be none.
    Observable *aliases = nullptr;
    /// The name the user gave a device, or none.
    std::function<std::optional<QString>(const QString &deviceId)> aliasOf;
    /// Absent when this computer cannot open display windows.
    ShowScreens *screens = nullptr;
    /// This computer can open native display windows and the strip.
    bool windowsAvailable = false;
    ShowPrompter *prompter = nullptr;
    ShowVoiceSource *voiceSource = nullptr;
    /// This computer's microphones; may be none.
    ShowMicrophones *microphones = nullptr;
    /// The read shown over the main window: only its changes matter here;
    /// may be none.
    Observable *mainWindowRead = nullptr;
    /// This computer's strip; given only when windows are available.
    std::optional<ThisStrip> thisStrip;
    StationWords stationWords;
    LocalScreenWords screenWords;
    VoiceSourceWords voiceWords;
    VersionWords versionWords;
    FormWords formWords;
    ShowShell shell;
    /// The timer of the check after a start at once; Qt's when not given.
    std::shared_ptr<TimerSource> timers;
    std::chrono::milliseconds launchDelay{4000};
};

/// The model of a show: which devices and screens the text of a read is
/// shown on, and the operations that start and stop it. It turns the hub's
/// devices, this computer's screens and the standing choices into the rows
/// of the devices panel, computed afresh on every read.
///
/// Any number of changes of its inputs within one turn of the event loop
/// give one settle and one `changed`, on the next turn, as a queued call.
/// Everything runs on the main engine's event loop.
class DesktopShowModel final : public Observable
{
    Q_OBJECT

public:
    /// The id of this computer's own row and of its choosers.
    static constexpr QStringView thisDeviceId = u"this-device";

    explicit DesktopShowModel(DesktopShowModelSettings settings, QObject *parent = nullptr);
    ~DesktopShowModel() override;

    // What the panel shows.
    /// Device rows (mine, then screens, each by name), then local screens.
    QList<DeviceRow> rows() const;
    /// None until a script is presented.
    std::optional<ThisDeviceRow> thisDevice() const;
    /// "Who listens" over the rows; none until a script is presented.
    std::optional<QString> voiceHelpTitle() const;
    void showVoiceHelp();
    ShowPhase phase() const;
    bool canStart() const;
    bool startsAtOnce() const;
    /// The presented script, or none.
    const std::optional<Script> &presented() const;

    // This computer's own row: each none while no script is presented.
    /// Also none when this computer cannot open display windows.
    std::optional<DeviceForm> thisDeviceForm() const;
    /// The version stored for this computer.
    std::optional<DeviceVersion> thisDeviceVersion() const;
    /// This computer can always listen, with the microphones it offers.
    std::optional<DeviceVoice> thisDeviceVoice() const;
    /// The versions of the show's script (the current read's, else the
    /// presented one): its own text first, then each version in its order;
    /// empty when it has no versions.
    QList<VersionOption> versionOptions() const;

    // The choosers' texts.
    /// "Full screen" and "Strip".
    std::pair<QString, QString> formLabels() const;
    QString versionLabel() const;
    QString voiceSourceChooseLabel() const;
    /// "System default": the entry of the system's default microphone.
    QString voiceSystemDefaultLabel() const;
    /// The labels of the strip's look settings.
    StripLabels stripLookLabels() const;

    // Starting and stopping.
    /// Remembers what the panel offers to show.
    void present(const Script &script, int startParagraph = 0);
    /// The prompter launch of the main window; `pickerForced` while Alt is
    /// held. A start that failed ends it with the failure.
    QCoro::Task<ShowStartResult> play(Script script, bool pickerForced, int startParagraph);
    /// A show of the presented script on the ticked devices and screens.
    /// A failure of hosting, the launch or the screens comes back as a
    /// value, once the model is up to date again; a start with nothing
    /// presented, or during another, does nothing and succeeds.
    QCoro::Task<ShowStartResult> start();
    QCoro::Task<void> stop();
    /// The title bar's cast icon: starts at once when that is the standing
    /// choice, and opens the list when a ticked device is not showing 4 s
    /// later. A start that failed ends it with the failure.
    QCoro::Task<ShowStartResult> startAtOnceOrOpen();
    bool canOperate() const;
    /// Hands the running read to the editor.
    void operate();
    void setThisDeviceReads(bool reads);
    void setStartsAtOnce(bool atOnce);

    // A row's intent.
    void toggle(const QString &id);
    void showAgain(const QString &id);
    /// An absent form is left as it is. For this computer the strip goes on
    /// or off and the full text is shown or closed in the main window; any
    /// other device has its forms stored and sent to the members again.
    void setForm(const QString &id, std::optional<bool> full, std::optional<bool> strip);
    /// None is the script's own text. A connected device that shows only
    /// its strip gets the strip's version.
    void chooseVersion(const QString &id, const std::optional<QString> &code);
    /// Makes the device the voice source; a microphone chosen for a device
    /// that is away is kept as its preferred input for when it is back.
    void chooseVoiceSource(const QString &id, const std::optional<QString> &inputId = std::nullopt);
    /// Opens the actions of the device.
    void manage(const QString &id);

    // The strip of one device.
    /// The form the strip settings of the device read: this computer's
    /// form for "this-device" (none without one), else the device's form
    /// judged by whether it announced a strip rather than by whether it is
    /// connected, so that it never carries a note and a device that has not
    /// announced one counts as full.
    std::optional<DeviceForm> stripFormOf(const QString &id) const;
    /// At least two strips exist in the show, this computer's included.
    bool stripLookHasOthers() const;
    /// Stores the look for the device; a device other than this computer
    /// is sent its strip again.
    void chooseStripLook(const QString &id, const StripLook &look);
    void setStripOverlay(const QString &id, bool on);
    /// Moves the device's strip. Nothing is told: the move comes back as
    /// the screen's next strip state.
    void placeStrip(const QString &id, const StripRect &rect);
    /// None is the script's own text, stored as the empty code.
    void chooseStripVersion(const QString &id, const std::optional<QString> &code);
    /// Gives every other strip of the show the device's look.
    void applyStripLookToAll(const QString &id);
    /// Opens the help on leading the read from the editor.
    void explainThisDevice();
    void addDevice();
    /// The list was opened: the displays are read again.
    void listOpened();

    /// No more settles, notifications or callbacks; releases the held read.
    void dispose();

    struct State;

private:
    std::unique_ptr<State> d;
};

} // namespace kestrovale
