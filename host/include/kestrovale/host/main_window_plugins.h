#pragma once

#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/engine/window_to_front.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrovale::host {

/// Window management of the main window over its widget: geometry and
/// states through the widget adapter, plus what the app's own title bar
/// needs (the frameless window, its caption buttons, moving by the bar and
/// resizing by the edges through the window system).
class MainWindowManagement final : public WindowManagement
{
    Q_OBJECT

public:
    explicit MainWindowManagement(QWidget *window);
    ~MainWindowManagement() override;

    std::optional<QRectF> bounds() const override;
    std::optional<bool> isMinimized() const override;
    std::optional<bool> isMaximized() const override;
    std::optional<bool> isFullScreen() const override;
    std::optional<bool> isVisible() const override;
    void setBounds(const QRectF &bounds) override;
    void setMinimumSize(const QSizeF &size) override;
    void show() override;
    void maximize() override;
    void focus() override;
    void setFullScreen(bool on) override;

    void setTitle(const QString &title) override;
    void setTitleBarHidden(bool hidden) override;
    void center() override;
    void minimize() override;
    void restore() override;
    void close() override;
    bool startSystemMove() override;
    bool startSystemResize(Qt::Edges edges) override;

private:
    QPointer<QWidget> m_window;
    std::unique_ptr<WindowManagement> m_widget;
};

/// Hands web and mail addresses to the desktop; anything else (files,
/// programs, unknown schemes) is refused, since the addresses may come from
/// texts and linked devices.
class HostUrlLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) const override;
    bool launch(const QUrl &url) override;
};

class HostWindowToFront final : public WindowToFront
{
public:
    explicit HostWindowToFront(QWidget *window) : m_window(window) {}
    void bringToFront() override;

private:
    QPointer<QWidget> m_window;
};

} // namespace kestrovale::host
