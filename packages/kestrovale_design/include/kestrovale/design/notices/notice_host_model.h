#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/design/notices/notice_handle.h"
#include "kestrovale/design/notices/notice_style.h"
#include "kestrovale/design/notices/notice_tone.h"
#include "kestrovale/design/tokens/motion.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Whether a screen reader is running: `QAccessible::isActive()`.
bool platformScreenReaderActive();

/// What the notice host reads of the world; tests hand in virtual time and
/// their own answers.
struct NoticeHostSettings {
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::function<bool()> screenReaderActive = platformScreenReaderActive;
    std::function<bool()> reducedMotion = &KestrovaleMotion::reduced;
    /// A light tap for error notices; desktops have no haptics, so nothing by default.
    std::function<void()> hapticTap = [] {};
    /// How often a moving notice is redrawn.
    std::chrono::microseconds frameInterval = std::chrono::milliseconds(16);
};

/// One notice as posted.
struct NoticeRequest {
    QString text;
    NoticeTone tone = NoticeTone::info;
    KestrovaleNoticeStyle style;
    std::optional<KestrovaleNoticeAction> action;
    KestrovaleNoticeHandle handle;
};

using NoticeId = quint64;

/// A notice on screen or waiting, as its view shows it.
struct NoticeEntryInfo {
    NoticeId id = 0;
    QString text;
    NoticeTone tone = NoticeTone::info;
    KestrovaleNoticeStyle style;
    std::optional<QString> actionLabel;
    KestrovaleNoticeHandle handle;
    bool leaving = false;
    std::optional<NoticeEnd> leftWith;
    /// Has an action and a screen reader runs: never times out, shows a close button.
    bool sticky = false;
    std::chrono::milliseconds lifetime{0};
};

/// How a notice is drawn at one moment.
struct NoticeMotionFrame {
    double opacity = 1.0;
    double scale = 1.0;
    double shift = 0.0; ///< downwards, logical pixels
    double life = 1.0;  ///< 1 to 0; the life bar's length
    double presence = 1.0;
    double pulse = 0.0;
};

/// The notices of one host without any widget: which one shows, which one
/// waits, repeats, replacement and ends; each notice's life timer, its enter
/// and exit, pulse and spring-back, all on the settings' clock and timers, and
/// the pointer holds and drags that pause and dismiss it. UI thread only.
class NoticeHostModel : public QObject
{
    Q_OBJECT

public:
    explicit NoticeHostModel(NoticeHostSettings settings = {}, QObject *parent = nullptr);
    /// Completes the waiting entry and every entry on screen with `closed`.
    ~NoticeHostModel() override;

    const NoticeHostSettings &settings() const;

    /// Takes a posted notice: ignored when its handle is over; a repeat of the
    /// current one restarts it; otherwise it shows at once or waits behind a
    /// current notice that has an action.
    void handOver(NoticeRequest request);

    /// The entries being shown or leaving, in order of arrival.
    QList<NoticeId> onScreen() const;
    std::optional<NoticeId> current() const;
    std::optional<NoticeId> waiting() const;
    std::optional<NoticeEntryInfo> entry(NoticeId id) const;
    /// The entry's look now, by the settings' clock.
    NoticeMotionFrame frame(NoticeId id) const;
    /// The life left, in milliseconds of its lifetime.
    qint64 remainingMilliseconds(NoticeId id) const;
    /// Something is moving: the view redraws on `frameTick`.
    bool isAnimating() const;

    /// Ends the entry; `promote` shows the waiting one when nothing is current then.
    void end(NoticeId id, NoticeEnd how, bool promote = true);

    // What the pointer and the user do to a notice; a leaving notice ignores them.
    void pointerDown(NoticeId id);
    void pointerUp(NoticeId id); ///< also a cancelled pointer
    void hoverEnter(NoticeId id);
    void hoverLeave(NoticeId id);
    void dragStart(NoticeId id);
    void dragUpdate(NoticeId id, double deltaY);
    /// `velocityY` in pixels per second, downwards positive.
    void dragEnd(NoticeId id, double velocityY);
    void dragCancel(NoticeId id);
    /// The action button: ends with `action`, then runs the action's callback.
    void pressAction(NoticeId id);
    /// The close button and the accessibility dismiss action.
    void dismiss(NoticeId id);

Q_SIGNALS:
    /// The entries on screen, the current or the waiting one changed.
    void entriesChanged();
    /// An entry's state changed (leaving, restarted, sticky, its action).
    void entryChanged(NoticeId id);
    /// A new entry was presented: the view announces it.
    void presented(NoticeId id);
    /// The entries move: redraw.
    void frameTick();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
