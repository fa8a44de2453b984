#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QVariantAnimation;
class QWidget;

namespace kestrovale {

class DocLiveRead;
class EditorFollowPage;
class PageFollowOverlay;
class PostFrame;
class ReadFollowMachine;
class ScriptDocumentEditor;
struct ReadFollowReaction;

/// Moves the document editor's page with the live read and the read with
/// the page (`ReadFollowMachine` holds the rules): it feeds the machine the
/// read's notifications, the station flag and the user's scroll gestures,
/// applies what it answers (slack, focus, glides, reveals, leads), and
/// keeps the marks and the chip over the page. Programmatic moves never
/// count as the user's scroll: only wheel events, scroll-bar actions and
/// scroll keys make a gesture, which ends `gestureEnd` after its last wheel
/// event or action, or when the slider is released.
class DocPageFollow : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds gestureEnd{150};

    /// `timers` run the gesture and settle timers (the system's when null).
    DocPageFollow(ScriptDocumentEditor &editor, DocLiveRead &liveRead, std::shared_ptr<TimerSource> timers);
    ~DocPageFollow() override;

    const ReadFollowMachine &machine() const { return *m_machine; }
    /// The running glide or reveal, or null.
    QVariantAnimation *scrollAnimation() const;

    /// "Back to the reading line" and "Read from here": follow again.
    void resumeFollow();
    /// The station shows the block: the page holds on it, its row brought
    /// into view (aligned at 0.3).
    void revealBlock(qsizetype block);
    /// The editor built a new page.
    void pageReplaced();
    /// The jump chip's action: the on-air row into view (aligned at 0.35).
    void revealOnAir();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void liveChanged();
    void apply(const ReadFollowReaction &reaction);
    void requestFrame();
    void afterFrame();
    void refreshSlack();
    void animateTo(double offset, std::chrono::milliseconds duration);
    void revealRow(qsizetype block, std::chrono::milliseconds duration, double alignment);
    void gestureMoved();
    void gestureEnded();
    void cancelGestureTimer();
    void scrollMoved();
    void refreshOverlay();
    /// Where the on-air row stands to the viewport; visible while it is
    /// not laid out.
    OnAirPlacement onAirPlacementNow() const;

    ScriptDocumentEditor &m_editor;
    DocLiveRead &m_liveRead;
    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<EditorFollowPage> m_page;
    std::unique_ptr<ReadFollowMachine> m_machine;
    PostFrame *m_frame = nullptr;
    PageFollowOverlay *m_overlay = nullptr;
    QPointer<QVariantAnimation> m_animation;
    bool m_framePending = false;
    bool m_stationMode = false;
    /// Set while this object moves the offset itself.
    bool m_moving = false;
    bool m_inGesture = false;
    std::optional<TimerId> m_gestureTimer;
};

} // namespace kestrovale
