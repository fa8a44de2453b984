#pragma once

#include "kestrovale/connectivity/known_device_record.h"
#include "kestrovale/connectivity/mounted_source.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/strip_look.h"
#include "kestrovale/session/voice_inputs.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

// What the show model reaches of the rest of the program, each through a
// small interface that the app fills with the real hub, read, screens and
// voice source, and that tests fill with fakes. Every `changed` tells the
// model to look again; it reads what it needs.

/// The connectivity hub and its known devices, as a show sees them.
class ShowHub : public Observable
{
public:
    using Observable::Observable;

    /// The members of the hosted session; empty while not hosting.
    virtual QList<HostMember> members() const = 0;
    /// The member is one of this computer's own display windows.
    virtual bool isOwnScreen(const HostMember &member) const = 0;
    virtual bool isHosting() const = 0;
    virtual QCoro::Task<void> startHosting() = 0;
    /// Hangs up on the device and drops it from the hosted session.
    virtual void disconnectDevice(const QString &deviceId) = 0;
    /// Asks a paired device to come back; true once it is connected again.
    virtual QCoro::Task<bool> reconnect(QString deviceId) = 0;

    /// The mounted libraries of devices, in the hub's order.
    virtual QList<MountedSource> sources() const = 0;
    /// The device's source as `sources` lists it.
    virtual std::optional<MountedSource> sourceFor(const QString &deviceId) const = 0;
    /// The devices of the device registry, in its order.
    virtual QList<KnownDevice> registryDevices() const = 0;
    virtual QString thisDeviceId() const = 0;

    virtual bool saidGoodbye(const QString &deviceId) const = 0;
    virtual bool isReconnecting(const QString &deviceId) const = 0;
    /// The device whose cast this computer shows.
    virtual std::optional<QString> castingDeviceId() const = 0;
    /// The hub sits in another host's session.
    virtual bool isJoined() const = 0;

    // What members announced of their screens.
    virtual bool showsStrip(const QString &memberId) const = 0;
    virtual bool setsStripApart(const QString &memberId) const = 0;
    virtual bool showsVersions(const QString &memberId) const = 0;
    virtual std::optional<StripState> stripStateOf(const QString &memberId) const = 0;
    /// The device's last "voiceInputs" report while it is connected.
    virtual std::optional<VoiceInputs> voiceInputsOf(const QString &deviceId) const = 0;
    /// Sends strips and versions to the members again after a choice changed.
    virtual void stripChoiceChanged() = 0;
    virtual void syncVersions() = 0;
    /// Moves the strip of a connected member that sets its strip apart;
    /// a placement for any other device is dropped.
    virtual void placeStrip(const QString &memberId, const StripRect &rect) = 0;

    // The known-devices store.
    /// The store has finished its first read.
    virtual bool knownDevicesLoaded() const = 0;
    /// The store holds an entry for the device that is not forgotten and
    /// keeps the token this computer issued to it.
    virtual bool holdsHostToken(const QString &deviceId) const = 0;
    virtual std::optional<RememberedVoiceInputs> lastVoiceInputsOf(const QString &deviceId) const = 0;
    virtual std::optional<QString> preferredVoiceInputOf(const QString &deviceId) const = 0;
    virtual void setPreferredVoiceInput(const QString &deviceId, const QString &inputId) = 0;
};

/// One prompter read, as a show steers it.
class ShowRead
{
public:
    virtual ~ShowRead() = default;

    /// Tells reads apart: two handles of one read have the same id.
    virtual QString readId() const = 0;
    virtual const Script &script() const = 0;
    virtual bool ended() const = 0;
    virtual QStringList presentTargets() const = 0;
    /// Setting an equal list does nothing; a read that withdrew its script
    /// pushes it again when the new list is not empty.
    virtual void setPresentTargets(const QStringList &targets) = 0;
    virtual bool withdrawn() const = 0;
    /// The hosted session stops showing the script.
    virtual void withdraw() = 0;
    /// A surface that shows the read keeps it alive; releasing the last one
    /// ends it unless one of its windows is open.
    virtual void acquireSurface() = 0;
    virtual void releaseSurface() = 0;
    virtual bool ledFromEditor() const = 0;
    /// Only ever turns on.
    virtual void setLedFromEditor() = 0;
    virtual void endUnlessHeld() = 0;
    virtual bool hasDetachedWindow() const = 0;
    /// The read's overlay strip window is open.
    virtual bool hasOverlayWindow() const = 0;
};

/// The prompter: the current read and the ways a read starts.
class ShowPrompter : public Observable
{
public:
    using Observable::Observable;

    /// The current read when one exists and has not ended.
    virtual std::shared_ptr<ShowRead> current() const = 0;
    /// A paused read of the script for this computer's screens; none when
    /// this computer cannot open native windows.
    virtual QCoro::Task<std::shared_ptr<ShowRead>> startReadForScreens(Script script, int startParagraph,
                                                                       bool ledFromEditor)
        = 0;
    /// Resolves the launch plan for `deviceCount` known devices, whether a
    /// local window holds the read, and the selection (none: no picker was
    /// shown), and carries it out with the current read when it reuses it.
    virtual QCoro::Task<void> launch(int deviceCount, bool windowHeld, std::optional<QStringList> selection,
                                     Script script, int startParagraph)
        = 0;
    /// Opens the prompter for the script here, in the main window.
    virtual QCoro::Task<void> showPromptWindow(Script script, int startParagraph) = 0;
    /// The main window shows the current read.
    virtual bool readingHere() const = 0;
    /// Shows the current read in the main window, or closes it there.
    virtual void readHere(bool on) = 0;
};

/// One of this computer's screens as a show target.
struct ShowScreen {
    /// "this-computer:display:" and the display id, or "this-computer:window".
    QString id;
    QString name;
    /// None for the separate window.
    std::optional<QString> displayId;
    bool present = false;
    friend bool operator==(const ShowScreen &, const ShowScreen &) = default;
};

enum class ShowScreenState { opening, showing, notFullScreen, failed, closedHere };

/// This computer's displays and its separate window.
class ShowScreens : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;

    /// The present displays, the ticked absent ones, then the window.
    virtual QList<ShowScreen> screens(const std::function<bool(const QString &screenId)> &isTicked) const = 0;
    virtual std::optional<ShowScreenState> stateOf(const QString &screenId) const = 0;
    virtual QSet<QString> knownIds() const = 0;
    /// The screens wanted for that read; empty for another read.
    virtual QStringList wantedFor(const ShowRead *read) const = 0;
    bool showsFor(const ShowRead *read) const { return !wantedFor(read).isEmpty(); }
    virtual bool holdsWindowFor(const ShowRead *read) const = 0;
    virtual QCoro::Task<void> show(std::shared_ptr<ShowRead> read, QStringList screenIds) = 0;
    virtual QCoro::Task<void> stop() = 0;
    /// Reads the displays again.
    virtual QCoro::Task<void> refresh() = 0;
    /// Opens a failed or closed screen again while it is wanted.
    virtual QCoro::Task<void> reopen(QString screenId) = 0;

Q_SIGNALS:
    /// A wanted screen's window was closed on its own display.
    void closedHere(const QString &screenId);
};

/// Which device listens to the reader.
class ShowVoiceSource : public Observable
{
public:
    using Observable::Observable;

    /// The device shown as the voice source; "this-device" for this computer.
    virtual QString shown() const = 0;
    /// The stored choice, or none.
    virtual std::optional<QString> chosen() const = 0;
    virtual void choose(const QString &deviceId, const std::optional<QString> &inputId) = 0;
};

/// This computer's microphones, as it offers them to other devices.
class ShowMicrophones : public Observable
{
public:
    using Observable::Observable;

    /// The system's default entry (id "system") first, then each capture
    /// device.
    virtual QList<VoiceInput> wire() const = 0;
    /// The microphone the user chose here; none is the system default.
    virtual std::optional<QString> chosen() const = 0;
};

/// This computer's own strip: its stored look and overlay flag, which the
/// open strip windows read, its live state and its placement. A hook left
/// empty reads as nothing known and does nothing.
struct ThisStrip {
    std::function<StripLook()> look;
    /// Stores the look and reloads the open strip windows.
    std::function<void(const StripLook &look)> setLook;
    /// The strip lets clicks through: the live strip's flag, else the stored one.
    std::function<bool()> overlay;
    /// Stores the flag and reloads the open strip windows.
    std::function<void(bool on)> setOverlay;
    /// None while this computer shows no strip.
    std::function<std::optional<StripState>()> state;
    /// Moves the open strip windows onto the rectangle.
    std::function<void(const StripRect &rect)> place;
};

/// What the shell does for the show model.
struct ShowShell {
    /// Opens the devices list.
    std::function<void()> openShowList;
    /// Tells the user "The show has stopped.".
    std::function<void()> sayStopped;
    /// Tells the user the named device could not be reached.
    std::function<void(const QString &name)> sayUnreachable;
    /// A date-time (ms since the epoch) as a long relative time.
    std::function<QString(qint64 ms)> relativeTime;
    /// Opens the help card on who listens.
    std::function<void()> showVoiceHelp;
    /// Runs the add-device flow.
    std::function<void()> addDevice;
    /// Opens the actions of one device.
    std::function<void(const QString &deviceId)> manage;
    /// Opens the help card on leading the read from the editor.
    std::function<void()> explainThisDevice;
};

} // namespace kestrovale
