#pragma once

#include "kestrovale/engine/window_management.h"

#include <QList>
#include <QString>

namespace kestrovale::testing {

/// Window management for tests: the bounds and states are fields the test
/// sets, `failing` makes every question unanswerable, the `user…` calls act
/// as the user would (changing the state and sending the event), and the
/// calls the app makes are recorded by name.
class FakeWindowManagement final : public WindowManagement
{
    Q_OBJECT

public:
    QRectF currentBounds{100, 100, 1280, 820};
    bool minimized = false;
    bool maximizedNow = false;
    bool fullScreen = false;
    bool visible = true;
    bool failing = false;
    QList<QString> calls;

    std::optional<QRectF> bounds() const override { return answer(currentBounds); }
    std::optional<bool> isMinimized() const override { return answer(minimized); }
    std::optional<bool> isMaximized() const override { return answer(maximizedNow); }
    std::optional<bool> isFullScreen() const override { return answer(fullScreen); }
    std::optional<bool> isVisible() const override { return answer(visible); }

    void setBounds(const QRectF &bounds) override
    {
        calls.append(QStringLiteral("setBounds"));
        currentBounds = bounds;
    }
    void setMinimumSize(const QSizeF &) override { calls.append(QStringLiteral("setMinimumSize")); }
    void show() override { calls.append(QStringLiteral("show")); }
    void maximize() override
    {
        calls.append(QStringLiteral("maximize"));
        maximizedNow = true;
    }
    void focus() override { calls.append(QStringLiteral("focus")); }
    void setFullScreen(bool on) override
    {
        calls.append(QStringLiteral("setFullScreen"));
        fullScreen = on;
    }

    void setTitle(const QString &) override { calls.append(QStringLiteral("setTitle")); }
    void setTitleBarHidden(bool) override { calls.append(QStringLiteral("setTitleBarHidden")); }
    void center() override { calls.append(QStringLiteral("center")); }
    void minimize() override { calls.append(QStringLiteral("minimize")); }
    void restore() override { calls.append(QStringLiteral("restore")); }
    void close() override { calls.append(QStringLiteral("close")); }
    bool startSystemMove() override
    {
        calls.append(QStringLiteral("startSystemMove"));
        return !failing;
    }
    bool startSystemResize(Qt::Edges) override
    {
        calls.append(QStringLiteral("startSystemResize"));
        return !failing;
    }

    void userMoves(QPointF topLeft)
    {
        currentBounds.moveTopLeft(topLeft);
        Q_EMIT moved();
    }
    void userResizes(QSizeF size)
    {
        currentBounds.setSize(size);
        Q_EMIT resized();
    }
    void userMaximizes(bool on)
    {
        maximizedNow = on;
        if (on)
            Q_EMIT maximized();
        else
            Q_EMIT unmaximized();
    }

private:
    template <typename T>
    std::optional<T> answer(const T &value) const
    {
        if (failing)
            return std::nullopt;
        return value;
    }
};

} // namespace kestrovale::testing
