#pragma once

#include "kestrovale/design/notices/notice_tone.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kestrovale {

/// A status banner inside a sheet or card: tone icon and message on a tinted
/// ground. A new message, tone or serial announces it: a haptic tap, the message
/// back at its first line, a pulse (not under reduced motion) and an alert for
/// screen readers. Messages longer than four lines scroll.
class KestrovaleSheetNotice : public QWidget
{
    Q_OBJECT

public:
    explicit KestrovaleSheetNotice(QWidget *parent = nullptr, std::function<void()> hapticTap = {});
    ~KestrovaleSheetNotice() override;

    /// What the owner shows; none shows nothing. Changing any of the three announces.
    void setNotice(std::optional<QString> message, NoticeTone tone = NoticeTone::info, int serial = 0);
    void setOnTap(std::function<void()> onTap);

    const std::optional<QString> &message() const { return m_message; }
    /// How often the banner has announced.
    int announcements() const { return m_announcements; }
    /// The message's scroll position in pixels and its greatest value.
    double scrollPosition() const { return m_scroll; }
    double maxScroll() const;
    void setScrollPosition(double position);
    /// The message area's height: at most four lines.
    double messageViewportHeight() const;
    /// The pulse's scale now: 1 up to 1.035 and back.
    double pulseScale() const;

    /// The pulse (280 ms) and the change of height (220 ms); tests drive them with `setCurrentTime`.
    QVariantAnimation *pulseAnimation() const { return m_pulse; }
    QVariantAnimation *sizeAnimation() const { return m_size; }

    QSize sizeHint() const override;
    /// The height the banner settles at for its width.
    int targetHeight(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void announce();
    void resizeTo(int height);
    double messageWidth(int width) const;
    double messageHeight(int width) const;

    std::optional<QString> m_message;
    NoticeTone m_tone = NoticeTone::info;
    int m_serial = 0;
    bool m_built = false;
    int m_announcements = 0;
    double m_scroll = 0.0;
    std::function<void()> m_hapticTap;
    std::function<void()> m_onTap;
    QVariantAnimation *m_pulse;
    QVariantAnimation *m_size;
};

} // namespace kestrovale
