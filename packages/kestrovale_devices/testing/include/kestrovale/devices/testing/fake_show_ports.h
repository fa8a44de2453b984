#pragma once

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/devices/show_ports.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale::testing {

/// A hub whose members, devices and announcements a test sets; it records
/// what the model asks of it. Call `touch` after changing a field to tell
/// the model, as the hub would.
class FakeShowHub final : public ShowHub
{
public:
    QList<HostMember> memberList;
    /// Device ids of members that are this computer's own display windows.
    QSet<QString> ownScreenIds;
    bool hosting = false;
    QList<MountedSource> sourceList;
    QList<KnownDevice> registry;
    QString ownId = QStringLiteral("desk-0001");
    QSet<QString> goodbyes;
    QSet<QString> reconnecting;
    std::optional<QString> castingDevice;
    bool joined = false;
    QSet<QString> stripShowers;
    QSet<QString> stripApart;
    QSet<QString> versionShowers;
    QHash<QString, StripState> stripStates;
    QHash<QString, VoiceInputs> voiceReports;
    bool storeLoaded = true;
    QSet<QString> hostTokens;
    QHash<QString, RememberedVoiceInputs> rememberedInputs;
    QHash<QString, QString> preferredInputs;
    /// Whether `reconnect` succeeds.
    bool reconnectSucceeds = true;
    /// Thrown by `startHosting` when set.
    std::exception_ptr hostingFailure;
    /// `reconnect` waits here before it answers, when set.
    TestGate *reconnectGate = nullptr;

    // What the model did.
    int hostingStarts = 0;
    QStringList disconnected;
    QStringList reconnectAsks;
    int stripChoiceChanges = 0;
    int versionSyncs = 0;
    /// Every placement asked for, with the member it was for.
    QList<std::pair<QString, StripRect>> stripPlaces;

    void touch() { Q_EMIT changed(); }
    /// A member of the hosted session with the given role.
    void addMember(const QString &deviceId, SessionRole role, const QString &name = {});
    /// A device of the registry that is paired with this computer: linked
    /// when `mine`, else a screen.
    void addPaired(const QString &deviceId, const QString &name, DeviceKind kind, bool mine = false,
                   std::optional<qint64> lastSeenMs = std::nullopt);

    QList<HostMember> members() const override { return hosting ? memberList : QList<HostMember>{}; }
    bool isOwnScreen(const HostMember &member) const override
    {
        return ownScreenIds.contains(member.deviceId);
    }
    bool isHosting() const override { return hosting; }
    QCoro::Task<void> startHosting() override;
    void disconnectDevice(const QString &deviceId) override;
    QCoro::Task<bool> reconnect(QString deviceId) override;
    QList<MountedSource> sources() const override { return sourceList; }
    std::optional<MountedSource> sourceFor(const QString &deviceId) const override;
    QList<KnownDevice> registryDevices() const override { return registry; }
    QString thisDeviceId() const override { return ownId; }
    bool saidGoodbye(const QString &deviceId) const override { return goodbyes.contains(deviceId); }
    bool isReconnecting(const QString &deviceId) const override { return reconnecting.contains(deviceId); }
    std::optional<QString> castingDeviceId() const override { return castingDevice; }
    bool isJoined() const override { return joined; }
    bool showsStrip(const QString &memberId) const override { return stripShowers.contains(memberId); }
    bool setsStripApart(const QString &memberId) const override { return stripApart.contains(memberId); }
    bool showsVersions(const QString &memberId) const override { return versionShowers.contains(memberId); }
    std::optional<StripState> stripStateOf(const QString &memberId) const override;
    std::optional<VoiceInputs> voiceInputsOf(const QString &deviceId) const override;
    void stripChoiceChanged() override { ++stripChoiceChanges; }
    void syncVersions() override { ++versionSyncs; }
    void placeStrip(const QString &memberId, const StripRect &rect) override
    {
        stripPlaces.append({memberId, rect});
    }
    bool knownDevicesLoaded() const override { return storeLoaded; }
    bool holdsHostToken(const QString &deviceId) const override { return hostTokens.contains(deviceId); }
    std::optional<RememberedVoiceInputs> lastVoiceInputsOf(const QString &deviceId) const override;
    std::optional<QString> preferredVoiceInputOf(const QString &deviceId) const override;
    void setPreferredVoiceInput(const QString &deviceId, const QString &inputId) override
    {
        preferredInputs.insert(deviceId, inputId);
    }
};

/// A read a test steers by hand.
class FakeShowRead final : public ShowRead
{
public:
    FakeShowRead(QString id, Script script) : m_id(std::move(id)), m_script(std::move(script)) {}

    QStringList targets;
    bool isWithdrawn = false;
    bool isEnded = false;
    bool led = false;
    int surfaces = 0;
    bool detachedWindow = false;
    bool overlayWindow = false;
    int endUnlessHeldCalls = 0;
    /// Every list the model set, in order.
    QList<QStringList> targetHistory;

    QString readId() const override { return m_id; }
    const Script &script() const override { return m_script; }
    bool ended() const override { return isEnded; }
    QStringList presentTargets() const override { return targets; }
    void setPresentTargets(const QStringList &list) override;
    bool withdrawn() const override { return isWithdrawn; }
    void withdraw() override { isWithdrawn = true; }
    void acquireSurface() override { ++surfaces; }
    void releaseSurface() override { --surfaces; }
    bool ledFromEditor() const override { return led; }
    void setLedFromEditor() override { led = true; }
    void endUnlessHeld() override;
    bool hasDetachedWindow() const override { return detachedWindow; }
    bool hasOverlayWindow() const override { return overlayWindow; }

private:
    QString m_id;
    Script m_script;
};

/// The prompter: a current read the test sets, and a record of every start,
/// launch and prompt window the model asked for. Reads started here become
/// current unless `screensRead` says otherwise.
class FakeShowPrompter final : public ShowPrompter
{
public:
    std::shared_ptr<FakeShowRead> read;
    /// `startReadForScreens` gives none, as without native windows.
    bool noWindows = false;
    bool showsHere = false;

    struct Launch {
        int deviceCount = 0;
        bool windowHeld = false;
        std::optional<QStringList> selection;
        QString scriptId;
        int startParagraph = 0;
    };
    QList<Launch> launches;
    /// Runs inside `launch`, after it is recorded: a test makes the read the
    /// plan would start here.
    std::function<void(const Launch &)> onLaunch;
    std::exception_ptr launchFailure;
    struct ScreensStart {
        QString scriptId;
        int startParagraph = 0;
        bool ledFromEditor = false;
    };
    QList<ScreensStart> screensStarts;
    QStringList promptWindows;
    QList<bool> readHereCalls;
    int nextRead = 1;

    void touch() { Q_EMIT changed(); }
    /// A new current read of the script.
    std::shared_ptr<FakeShowRead> startRead(const Script &script);

    std::shared_ptr<ShowRead> current() const override;
    QCoro::Task<std::shared_ptr<ShowRead>> startReadForScreens(Script script, int startParagraph,
                                                               bool ledFromEditor) override;
    QCoro::Task<void> launch(int deviceCount, bool windowHeld, std::optional<QStringList> selection,
                             Script script, int startParagraph) override;
    QCoro::Task<void> showPromptWindow(Script script, int startParagraph) override;
    bool readingHere() const override { return showsHere; }
    void readHere(bool on) override;
};

/// This computer's screens: a list, states and the wanted screens a test
/// sets; `show` records and takes the wanted list, `stop` clears it.
class FakeShowScreens final : public ShowScreens
{
public:
    QList<ShowScreen> screenList;
    QHash<QString, ShowScreenState> states;
    /// Held open for the read that is shown.
    bool holdsWindow = true;
    QString shownRead;
    QStringList wanted;
    QList<QStringList> shows;
    int stops = 0;
    int refreshes = 0;
    QStringList reopened;
    std::exception_ptr showFailure;
    /// Runs inside `show` once it took the list: a test opens the read's
    /// windows, as the real screens would.
    std::function<void(const std::shared_ptr<ShowRead> &read)> onShow;
    /// `show` waits here before it takes the list, when set.
    TestGate *showGate = nullptr;

    void touch() { Q_EMIT changed(); }
    void closeHere(const QString &screenId) { Q_EMIT closedHere(screenId); }

    QList<ShowScreen> screens(const std::function<bool(const QString &screenId)> &isTicked) const override;
    std::optional<ShowScreenState> stateOf(const QString &screenId) const override;
    QSet<QString> knownIds() const override;
    QStringList wantedFor(const ShowRead *read) const override;
    bool holdsWindowFor(const ShowRead *read) const override;
    QCoro::Task<void> show(std::shared_ptr<ShowRead> read, QStringList screenIds) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> reopen(QString screenId) override;
};

class FakeShowVoiceSource final : public ShowVoiceSource
{
public:
    QString shownSource = QStringLiteral("this-device");
    std::optional<QString> stored;
    QList<std::pair<QString, std::optional<QString>>> choices;

    void touch() { Q_EMIT changed(); }
    QString shown() const override { return shownSource; }
    std::optional<QString> chosen() const override { return stored; }
    void choose(const QString &deviceId, const std::optional<QString> &inputId) override;
};

/// This computer's microphones as a test lists them.
class FakeShowMicrophones final : public ShowMicrophones
{
public:
    QList<VoiceInput> inputs;
    std::optional<QString> chosenId;

    void touch() { Q_EMIT changed(); }
    QList<VoiceInput> wire() const override { return inputs; }
    std::optional<QString> chosen() const override { return chosenId; }
};

/// This computer's strip: a look, an overlay flag and a state a test sets,
/// and a record of what the model stored and placed. `hooks` gives the
/// record of functions the model takes; it must not outlive this.
class FakeThisStrip
{
public:
    StripLook look;
    bool overlay = false;
    std::optional<StripState> state;
    QList<StripLook> storedLooks;
    QList<bool> storedOverlays;
    QList<StripRect> places;

    ThisStrip hooks();
};

} // namespace kestrovale::testing
