#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/display_windows/session_display_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

namespace kestrovale {

class TransportMemberSession;

/// How a window joins the main window's show on this computer.
struct LoopbackJoin {
    int port = 0;
    /// "display:" + the window's id.
    QString deviceId;
    /// "Screen" for a display window, "Strip" for the strip.
    QString memberName;
    /// The show's PIN, from the window's start items.
    QString secret;
};

/// A window's membership of the main window's show: it dials
/// ws://127.0.0.1 and the port with a reconnecting client, up to 30 times
/// 100 ms apart on the engine's timers, then joins as a display member and
/// feeds `model` from that session. After the first connection the
/// transport redials by itself. When every dial fails the model stays
/// "disconnected" with the empty text and nothing retries. Disposal stops a
/// join after its current attempt and closes the session (which says "bye").
class LoopbackShowMember final : public QObject
{
    Q_OBJECT

public:
    static constexpr int dialAttempts = 30;
    static constexpr std::chrono::milliseconds dialPause{100};

    LoopbackShowMember(std::shared_ptr<TimerSource> timers, LoopbackJoin join, QObject *parent = nullptr);
    ~LoopbackShowMember() override;

    SessionDisplayModel &model() { return m_model; }
    /// Dials made so far.
    int attempts() const { return m_attempts; }
    /// True once the dialling has ended, joined or not.
    bool dialDone() const { return m_dialDone; }
    TransportMemberSession *session() const { return m_session.get(); }
    void dispose();

private:
    static QCoro::Task<void> run(QPointer<LoopbackShowMember> self, std::shared_ptr<TimerSource> timers,
                                 LoopbackJoin join);

    SessionDisplayModel m_model;
    std::shared_ptr<TransportMemberSession> m_session;
    int m_attempts = 0;
    bool m_dialDone = false;
    bool m_disposed = false;
};

} // namespace kestrovale
