#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

/// The wait before a tooltip shows, as a replaceable one-shot timer so tests
/// decide when it fires.
class DeskTooltipTimer
{
public:
    virtual ~DeskTooltipTimer() = default;
    virtual void start(int delayMs, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

struct DeskTooltipSettings {
    /// Makes the timer; a QTimer-backed one when empty.
    std::function<std::unique_ptr<DeskTooltipTimer>()> makeTimer;
};

/// A tooltip for a desk control: after the pointer rests on the control for
/// `waitMs`, a bubble in `popover` with the pop-up shadow and corners of radius 6
/// shows the message `verticalOffset` below the control's centre (above it when
/// the screen ends). Qt's own tooltip cannot draw that shape, so the bubble is a
/// translucent tool-tip window of its own. Owned by the control.
class DeskTooltip : public QObject
{
    Q_OBJECT

public:
    static constexpr int waitMs = 350;
    static constexpr int verticalOffset = 18;
    static constexpr double cornerRadius = 6.0;
    static constexpr double textSize = 11.5;

    /// Attaches a tooltip to `child`. An absent or empty message attaches nothing
    /// and returns null, so the control stays exactly as it was.
    static DeskTooltip *attach(QWidget *child, const QString &message, DeskTooltipSettings settings = {});

    ~DeskTooltip() override;

    QString message() const { return m_message; }
    /// A new text; an empty one hides the bubble and never shows it.
    void setMessage(const QString &message);

    bool isShowing() const;
    /// The bubble window while it exists (for screenshots and tests).
    QWidget *bubble() const;

    /// Shows the bubble now, without the wait.
    void showNow();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DeskTooltip(QWidget *child, QString message, DeskTooltipSettings settings);

    QWidget *m_child;
    QString m_message;
    std::unique_ptr<DeskTooltipTimer> m_timer;
    QPointer<QWidget> m_bubble;
};

} // namespace kestrovale
