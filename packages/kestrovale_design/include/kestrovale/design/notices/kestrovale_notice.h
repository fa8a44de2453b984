#pragma once

#include "kestrovale/design/notices/notice_capsule_layout.h"
#include "kestrovale/design/notices/notice_host_model.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QVariantAnimation;

namespace kestrovale {

/// The capsule of one notice on screen: tone icon, message, life bar, action
/// and close buttons, painted over the entry's shadows. It reads its entry and
/// its motion from the host's model when it paints and hands the pointer's
/// presses, hovers and drags back to it. The widget is larger than the capsule
/// by the shadows' reach; `capsuleRect` is the capsule in it.
class KestrovaleNotice : public QWidget
{
    Q_OBJECT

public:
    KestrovaleNotice(NoticeHostModel *model, NoticeId id, QWidget *parent);
    ~KestrovaleNotice() override;

    /// How long a notice of this text stays (see `noticeLifetimeFor`).
    static std::chrono::milliseconds lifetimeFor(QStringView text, bool hasAction);

    NoticeId id() const { return m_id; }
    /// The room the host gives; none: unbounded.
    void setLimits(std::optional<double> widthLimit, std::optional<double> heightLimit);
    /// The capsule's layout in the room given.
    NoticeCapsuleLayout capsuleLayout() const;
    /// The capsule inside this widget.
    QRectF capsuleRect() const;
    /// Room for the shadows around the capsule.
    QMargins shadowMargins() const;

    /// The press scale (0.98 while a pointer is down, 120 ms); tests drive it with `setCurrentTime`.
    QVariantAnimation *pressAnimation() const { return m_press; }
    /// The action button's pressed dimming (0.55 opacity, 120 ms).
    QVariantAnimation *buttonPressAnimation() const { return m_buttonPress; }

    /// Tells screen readers about the notice (a live region's alert).
    void announce();
    /// The accessibility dismiss action: ends the notice with `dismissed`.
    void dismiss();
    bool isLeaving() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum class Target { none, action, close };
    Target targetAt(QPointF position) const;
    double textScale() const;
    void releasePointer();

    QPointer<NoticeHostModel> m_model;
    NoticeId m_id;
    std::optional<double> m_widthLimit;
    std::optional<double> m_heightLimit;
    QVariantAnimation *m_press;
    QVariantAnimation *m_buttonPress;
    Target m_pressedTarget = Target::none;
    bool m_pointerDown = false;
    bool m_dragging = false;
    QPointF m_pressPosition;
    QPointF m_lastPosition;
    qint64 m_lastMoveMs = 0;
    double m_velocity = 0.0;
};

} // namespace kestrovale
