#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrovale {

class Tween;

/// How the desk's modals come and go: the widget fades in and grows from 0.97
/// over 220 ms along the settle curve, and fades and shrinks back as it goes;
/// settled in, it draws directly, not through a picture of itself. The modal
/// layer moves its card so, and a page pushed over the main window moves the
/// same way. Owned by `owner`, which `onStep` (when given) hears on every step.
class DeskModalMotion final : public QObject
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;
    static constexpr double enteringScale = 0.97;

    explicit DeskModalMotion(QWidget *owner, std::function<void()> onStep = {});

    /// The widget that moves; none moves nothing (the steps still run).
    void setWidget(QWidget *widget);
    /// From gone to settled in.
    void enter();
    /// Back to gone; `gone` runs once there (at once when nothing moves).
    /// Only the first leave counts.
    void leave(std::function<void()> gone);

    /// 0 gone … 1 settled in.
    double value() const;
    bool leaving() const { return m_leaving; }
    Tween *tween() const { return m_tween; }

private:
    void step();
    void arrived();

    QPointer<QWidget> m_widget;
    std::function<void()> m_onStep;
    std::function<void()> m_gone;
    Tween *m_tween;
    bool m_leaving = false;
};

} // namespace kestrovale
