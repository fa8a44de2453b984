#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/editor_model/live_read_session.h"
#include "kestrovale/editor_model/live_voice_source.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/voice_cause.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Where a read stood just before a jump made from the editor.
struct LiveUndoPoint {
    /// 1-based number of the paragraph that held the position.
    int block = 1;
    bool playing = false;
    int position = 0;
    friend bool operator==(const LiveUndoPoint &, const LiveUndoPoint &) = default;
};

/// The one object through which the editor sees and steers the read it
/// drives. It keeps no copy of the read: read-outs ask the bound session
/// each time and commands go to it. What it adds is the editor's own
/// bookkeeping: the lead (the editor's scroll steers the read, at most one
/// seek per `leadTick`), an undo point for `undoLifetime` after each jump,
/// whether the read played since it was bound, the screen count and the
/// voice source's trouble as device names. Every change of these and of
/// the bound session or voice source is told through `changed`.
/// It owns neither the session nor the voice source; both must outlive
/// their binding or be unbound first (a destroyed one is dropped).
class LiveReadingSignal : public Observable
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds leadTick{100};
    static constexpr std::chrono::seconds undoLifetime{8};
    static constexpr QStringView thisDevice = u"this-device";

    explicit LiveReadingSignal(std::shared_ptr<TimerSource> timers, QObject *parent = nullptr);
    ~LiveReadingSignal() override;

    // Owner side.
    /// Binds the read (or none) with the number of screens that show it.
    /// The same session with the same count changes nothing; another
    /// session drops the lead and the undo point.
    void bind(int screenCount, LiveReadSession *session);
    /// Listens to the new source instead; the same source again does nothing.
    void setVoice(LiveVoiceSource *source);
    /// Stops the main window's show; awaited by `stop` when set.
    std::function<QCoro::Task<void>()> stopShow;
    /// The name shown for a device id, or none to show the id.
    std::function<std::optional<QString>(const QString &deviceId)> deviceName;
    /// Stops listening and forgets session and voice; nothing is sent.
    void dispose();

    // Read-outs.
    /// A session is bound, has not ended and is driven from the editor.
    bool isLive() const;
    /// The bound read while it is live, else null; for views that show
    /// more of the read than the signal says.
    LiveReadSession *session() const { return liveSession(); }
    /// The script of the live read; none unless live.
    std::optional<Script> liveScript() const;
    /// The mode the live read started in; none unless live.
    std::optional<FollowMode> initialMode() const;
    bool leading() const;
    int position() const;
    bool playing() const;
    double speed() const;
    FollowMode mode() const;
    bool ledFromEditor() const;
    /// The voice source's next word, for a live read led from the editor.
    std::optional<int> voiceWord() const;
    /// 1-based paragraph of the voice word, else of the position; none when
    /// not live or without paragraphs.
    std::optional<int> block() const;
    int blockCount() const;
    std::optional<LiveUndoPoint> undo() const;
    bool hasPlayed() const;
    int liveScreens() const;
    FollowPhase followPhase() const;
    std::optional<QString> hearsNothing() const;
    std::optional<QString> voiceFailureDetail() const;
    std::optional<QString> voiceFailureCode() const;
    /// The name of the device whose listening stopped; empty when no device
    /// of the show can listen; none for this computer, without trouble, or
    /// unless the live read is led from the editor.
    std::optional<QString> voiceTrouble() const;
    std::optional<VoiceCause> voiceTroubleCause() const;
    std::optional<QString> voiceDeafOn() const;
    std::optional<QString> voiceFellBackOn() const;

    // Commands; each does nothing without a live read.
    void lead(bool on);
    void toggleLead();
    /// Moves the read there while leading, through the lead's throttle.
    void leadTo(int word);
    /// Sends a waiting lead word first, so play starts where the editor is.
    void togglePlay();
    void toggleMode();
    void changeSpeed(double delta);
    void listenAgain();
    void dismissVoiceNotice();
    void readFrom(int word);
    void stepBlock(int delta);
    void toTop();
    /// Back to the undo point, playing again when it was taken while
    /// playing; false when there is none.
    bool undoJump();
    /// Ends the show and the read.
    QCoro::Task<void> stop();

private:
    LiveReadSession *liveSession() const;
    QString shownName(const QString &deviceId) const;
    void onSessionChanged();
    void endLead();
    void dropLead();
    void onLeadTick();
    void sendLead();
    std::optional<LiveUndoPoint> placeBefore(const LiveReadSession &session) const;
    void noteJump(const std::optional<LiveUndoPoint> &before);
    void clearUndo();

    std::shared_ptr<TimerSource> m_timers;
    QPointer<LiveReadSession> m_session;
    QPointer<LiveVoiceSource> m_voice;
    ScopedConnection m_sessionConnection;
    ScopedConnection m_voiceConnection;
    int m_liveScreens = 0;
    bool m_hasPlayed = false;
    bool m_leadOn = false;
    std::optional<TimerId> m_leadTimer;
    std::optional<int> m_pendingLead;
    std::optional<LiveUndoPoint> m_undoPoint;
    std::optional<TimerId> m_undoTimer;
};

} // namespace kestrovale
