#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace kestrovale {

class WindowManagement;

/// The pill back to the studio: the monitor icon and "Studio".
class StudioButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit StudioButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// Reading mode's title bar: the title in an area that drags the window, the
/// way back to the studio and the window's caption buttons.
class ReadingTopBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minHeight = 64;

    ReadingTopBar(WindowManagement *manager, std::function<void()> toStudio, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    WindowManagement *m_manager;
};

} // namespace kestrovale
