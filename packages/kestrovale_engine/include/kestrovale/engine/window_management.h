#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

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

    virtual void setBounds(const QRectF &bounds) = 0;
    virtual void setMinimumSize(const QSizeF &size) = 0;
    virtual void show() = 0;
    virtual void maximize() = 0;
    virtual void focus() = 0;
    virtual void setFullScreen(bool on) = 0;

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
