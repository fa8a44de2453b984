/*
 * Replaces the connectivity hub, the desktop windows and the follow controller for tests of a
 * reading session. Each fake answers queries from public fields that the test sets, and records
 * the calls it receives in lists, counters or short texts. Signals go the other way: the test
 * raises a remote command, a cast change, a closed window or a follower change by calling a
 * method. The coroutines never suspend, so their effects are in place when the call returns.
 */
#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/prompter_follow.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace kestrovale::testing {

/// A hub that records what a read hands it.
class FakeConnectivity final : public DesktopConnectivity
{
public:
    bool hosting = false;
    // Reported while hosting and hidden otherwise. Clearing it plays a hub that hosts but has no
    // port to give.
    std::optional<int> port = 4711;
    QString secret = QStringLiteral("s3cret");
    QList<SessionSnapshot> published;
    QList<SessionScriptMessage> scripts;
    int withdrawals = 0;
    int starts = 0;
    int stops = 0;

    bool isHosting() const override { return hosting; }
    QCoro::Task<void> startHosting() override
    {
        // Every call counts, also one made while already hosting, so a test can catch a repeated
        // start.
        ++starts;
        hosting = true;
        co_return;
    }
    QCoro::Task<void> stopHosting() override
    {
        ++stops;
        hosting = false;
        co_return;
    }
    // Recorded whether or not the hub is hosting.
    void publish(const SessionSnapshot &snapshot) override { published.append(snapshot); }
    void setScript(const SessionScriptMessage &message) override { scripts.append(message); }
    // Counts and leaves `scripts` as it is, so the scripts handed over earlier can still be
    // checked.
    void withdrawScript() override { ++withdrawals; }
    std::optional<int> hostPort() const override { return hosting ? port : std::nullopt; }
    QString hostSecret() const override { return hosting ? secret : QString(); }

    void send(const SessionCommand &command) { Q_EMIT hostCommand(command); }

    // A cast to this computer, as the hub tells it.
    bool wantsStrip = false;
    std::optional<ScreenFormSet> screenForm;

    bool castWantsStrip() const override { return wantsStrip; }
    std::optional<ScreenFormSet> castScreenForm() const override { return screenForm; }
    /// Notifies even when the value stays, as a test of a retry needs.
    void setWantsStrip(bool on)
    {
        wantsStrip = on;
        Q_EMIT castWantsStripChanged(on);
    }
    void setScreenForm(std::optional<ScreenFormSet> form)
    {
        // Stored before the signal, which carries no value: a receiver has to ask castScreenForm()
        // for it.
        screenForm = std::move(form);
        Q_EMIT castScreenFormChanged();
    }
    void placeStrip(const StripRect &rect) { Q_EMIT castStripPlaces(rect); }
};

/// Windows that open unless refused, and close when asked or by the user.
class FakeWindows final : public DesktopWindows
{
public:
    struct Opened {
        QStringList arguments;
        WindowConfig config;
        QString id;
        QString kind;
    };
    // The windows open now, while `opened` below is the history of requests, including those that
    // were refused or failed.
    QSet<QString> open;
    QList<Opened> opened;
    QStringList closed;
    bool refuse = false;
    bool fail = false;

    bool isOpen(const QString &id) const override { return open.contains(id); }
    QCoro::Task<void> openWindow(QStringList arguments, WindowConfig config, QString id,
                                 QString kind) override
    {
        // Recorded before the outcome is decided, so failed and refused requests appear too.
        opened.append({arguments, config, id, kind});
        // Inside a coroutine the exception is kept in the task and comes out where the task is
        // awaited, not at the call. This is checked first, so it wins when `refuse` is set as
        // well.
        if (fail)
            throw std::runtime_error("host gone");
        // A refusal ends the task normally, without a signal; the caller can tell it from isOpen()
        // alone.
        if (!refuse) {
            open.insert(id);
            Q_EMIT changed();
        }
        co_return;
    }
    QCoro::Task<void> closeWindow(QString id) override
    {
        // Shares the path of a close by the user, so both leave the same record and signal.
        userCloses(id);
        co_return;
    }
    void userCloses(const QString &id)
    {
        // remove() tells whether the id was there, so closing an unknown window, or the same one
        // twice, records and signals nothing more.
        if (open.remove(id)) {
            closed.append(id);
            Q_EMIT changed();
        }
    }
};

/// A follow controller that records the calls it gets.
class FakeFollow final : public PrompterFollow
{
public:
    // Reads the mode from the member, as `given` has been moved from by then. That needs `setup`
    // to be declared above `followMode`.
    explicit FakeFollow(PrompterFollowSetup given) : setup(std::move(given)), followMode(setup.mode) {}

    PrompterFollowSetup setup;
    QStringList calls;
    // Changed by play() and pause(), which leave `followPhase` alone; a test that needs both to
    // agree sets the phase itself.
    bool running = false;
    FollowPhase followPhase = FollowPhase::idle;
    FollowMode followMode;
    std::optional<VoiceCause> followCause;
    bool deaf = false;
    std::optional<FollowerStatus> status;
    std::optional<ModelFailureKind> failure;
    bool microphoneAlone = false;
    bool throwOnReplace = false;
    std::optional<QString> detail;
    std::optional<QString> code;
    std::optional<QString> nothingHeard;

    bool isRunning() const override { return running; }
    FollowPhase phase() const override { return followPhase; }
    FollowMode mode() const override { return followMode; }
    std::optional<VoiceCause> cause() const override { return followCause; }
    bool isDeaf() const override { return deaf; }
    std::optional<FollowerStatus> followerStatus() const override { return status; }
    std::optional<ModelFailureKind> failureKind() const override { return failure; }
    bool microphoneAloneRefused() const override { return microphoneAlone; }
    std::optional<QString> failureDetail() const override { return detail; }
    std::optional<QString> failureCode() const override { return code; }
    std::optional<QString> hearsNothing() const override { return nothingHeard; }
    void reselectEngine(bool automatic, const std::optional<QString> &language, bool microphone) override
    {
        // Parts that don't apply vanish with their space: automatic with language "de" gives
        // "reselect automatic de", and the microphone alone gives "reselect microphone".
        calls.append(QStringLiteral("reselect%1%2%3")
                         .arg(automatic ? QStringLiteral(" automatic") : QString(),
                              language ? QStringLiteral(" ") + *language : QString(),
                              microphone ? QStringLiteral(" microphone") : QString()));
    }
    void setLanguage(const QString &language) override
    {
        calls.append(QStringLiteral("language ") + language);
    }
    void play() override
    {
        running = true;
        calls.append(QStringLiteral("play"));
    }
    void pause() override
    {
        running = false;
        calls.append(QStringLiteral("pause"));
    }
    // The number is written in its shortest form: 1.5 gives "speed 1.5" and 1.0 gives "speed 1".
    void setSpeed(double speed) override { calls.append(QStringLiteral("speed %1").arg(speed)); }
    void setMode(FollowMode mode) override
    {
        followMode = mode;
        calls.append(QStringLiteral("mode ") + enumName(mode));
    }
    void seekToWord(int word, bool flush) override
    {
        // Word 12 with a flush gives "seek 12 flush", without it "seek 12".
        calls.append(QStringLiteral("seek %1%2").arg(word).arg(flush ? QStringLiteral(" flush") : QString()));
    }
    void restart() override { calls.append(QStringLiteral("restart")); }
    void replaceScript(const PrompterScript &script, int anchorWord) override
    {
        // Notes the word count and not the text: a script of 120 words anchored at 7 gives
        // "replace 120 at 7". It is written before the throw, so a refused replacement is on
        // record.
        calls.append(QStringLiteral("replace %1 at %2").arg(script.totalWords()).arg(anchorWord));
        if (throwOnReplace)
            throw std::runtime_error("follower refused");
    }
    void beginScrub() override { calls.append(QStringLiteral("scrub")); }
    void dismissVoiceNotice() override { calls.append(QStringLiteral("dismiss notice")); }
    void dispose() override { calls.append(QStringLiteral("dispose")); }

    // None of the calls above signals a change by itself. The test sets the fields first and then
    // calls this, so that receivers read the new state.
    void report() { Q_EMIT changed(); }
};

} // namespace kestrovale::testing
