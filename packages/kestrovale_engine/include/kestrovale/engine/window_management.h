#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

/// The host's management of the main window: its bounds and states, the
/// calls that change them, and its events. Bounds are the window's normal
/// (not maximised) client area in logical pixels. A question the facility
/// cannot answer gives none; the callers then leave things as they were.
class WindowManagement : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WindowManagement() override;

    virtual std::optional<QRectF> bounds() const = 0;
    virtual std::optional<bool> isMinimized() const = 0;
    virtual std::optional<bool> isMaximized() const = 0;
    virtual std::optional<bool> isFullScreen() const = 0;
    /// Shown, minimised or not; false while hidden.
    virtual std::optional<bool> isVisible() const = 0;

    virtual void setBounds(const QRectF &bounds) = 0;
    virtual void setMinimumSize(const QSizeF &size) = 0;
    virtual void show() = 0;
    virtual void maximize() = 0;
    virtual void focus() = 0;
    virtual void setFullScreen(bool on) = 0;

    // What the app's own title bar needs: its caption buttons, dragging by
    // the bar and resizing by the edges of a window without the system's
    // title bar. Each does nothing where the facility cannot.
    virtual void setTitle(const QString &title);
    /// Without the system's title bar and frame; the app draws its own.
    virtual void setTitleBarHidden(bool hidden);
    /// Centred on the display that holds the window.
    virtual void center();
    virtual void minimize();
    /// Out of maximised, minimised and full screen, back to the bounds.
    virtual void restore();
    /// Asks the window to close, as its close button would.
    virtual void close();
    /// Starts a move or a resize by the window system while a mouse button
    /// is held; false when the window system cannot.
    virtual bool startSystemMove();
    virtual bool startSystemResize(Qt::Edges edges);

    /// Management of a real widget, for a host that has no plug-in of its
    /// own: its geometry, its window states and its move, resize and state
    /// events, including those of a widget that is not shown.
    static std::unique_ptr<WindowManagement> overWidget(QWidget *window);

Q_SIGNALS:
    void moved();
    void resized();
    void maximized();
    void unmaximized();
};

} // namespace kestrovale
