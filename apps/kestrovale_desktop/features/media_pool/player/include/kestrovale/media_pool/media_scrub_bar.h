#pragma once

#include <QList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kestrovale {

/// The player's scrub bar: a line with a knob, or the file's waveform as
/// bars when peaks are given, played up to the position in the accent. A
/// press, the drag and the release report fractions of the bar; hovering
/// shows the time under the pointer in a bubble above it. `dark` draws it
/// for the full-screen picture.
class MediaScrubBar final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(double fraction)> start;
        std::function<void(double fraction)> move;
        std::function<void()> end;
    };

    MediaScrubBar(Callbacks callbacks, QWidget *parent = nullptr);

    void setTimes(std::chrono::milliseconds position, std::chrono::milliseconds duration);
    /// The player is ready: presses and hovering count.
    void setBarEnabled(bool enabled);
    void setPeaks(std::optional<QList<double>> peaks);
    void setDark(bool dark);
    void setBarHeight(int height);
    /// Where the time bubble is drawn, so that it may stand above the bar's
    /// row: the bar's parent unless set.
    void setBubbleHost(QWidget *host);
    /// The time bubble ("media-scrub-time"); null until first shown.
    QWidget *timeBubble() const { return m_bubble; }

    std::optional<double> hover() const { return m_hover; }
    bool isDragging() const { return m_dragging; }
    double fraction() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double fractionAt(double x) const;
    void refreshAccessibleValue();
    void placeBubble();

    Callbacks m_callbacks;
    std::chrono::milliseconds m_position{0};
    std::chrono::milliseconds m_duration{0};
    bool m_enabled = false;
    std::optional<QList<double>> m_peaks;
    bool m_dark = false;
    int m_height = 28;
    std::optional<double> m_hover;
    bool m_dragging = false;
    double m_width = 1;
    QWidget *m_bubbleHost = nullptr;
    QWidget *m_bubble = nullptr;
};

/// The volume bar: a thin track with the level and a knob, set by pressing
/// and dragging; a slider to accessibility with its value in per cent.
class MediaLevelBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 68;

    MediaLevelBar(std::function<void(double level)> changed, QWidget *parent = nullptr);

    void setLevel(double level);
    double level() const { return m_level; }
    void setLabel(const QString &label);
    void setDark(bool dark);
    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override { return {barWidth, 30}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(double)> m_changed;
    double m_level = 1;
    QString m_label;
    bool m_dark = false;
    bool m_dragging = false;
};

} // namespace kestrovale
