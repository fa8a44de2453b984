#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale::host {

/// One secondary top-level window and its engine. A close from the window
/// system only asks (`closeRequested`); resizes are counted while they are
/// handled, so a close asked meanwhile can wait.
class SecondaryWindow final : public QWidget
{
    Q_OBJECT

public:
    SecondaryWindow(QString id, bool fillsDisplay);
    ~SecondaryWindow() override;

    const QString &id() const { return m_id; }
    bool fillsDisplay() const { return m_fillsDisplay; }
    bool isResizing() const { return m_sizeNesting > 0; }

    /// The minimum size the window was opened with (logical pixels).
    QSize requestedMinimum;
    /// The minimum in force (the strip's once in overlay mode); never
    /// applied in full screen.
    void setMinimumInForce(const QSize &minimum);

    /// Full screen on the window's display, as the window host channel
    /// switches it; leaving gives back the place and minimum it had.
    void setFullScreen(bool on);
    bool isFullScreenByHost() const { return m_fullScreen; }
    /// Made ordinary: no longer full screen, nothing given back.
    void forgetFullScreen() { m_fullScreen = false; }

    /// An ARGB window, so that the strip's ground can be see-through; only
    /// before the window system has the window.
    void makeTranslucent();
    /// The window's alpha (0 to 255), which a compositor applies, and
    /// whether the strip asked for its ground key; the last call decides
    /// both.
    void setOverlayAlpha(int alpha, bool groundKeyed);
    int overlayAlpha() const { return m_alpha; }
    bool isGroundKeyed() const { return m_groundKeyed; }

    /// The host's end of this window's channel, and the engine's.
    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> engineEnd;

    void adoptEngine(std::unique_ptr<QObject> engine);
    bool hasEngine() const { return bool(m_engine); }
    /// Ends the engine first, so that nothing of it outlives the window.
    void endEngine();

    /// Shows the window once the engine has built its root in it.
    void showWhenBuilt();

Q_SIGNALS:
    void closeRequested(const QString &id);
    /// The outermost resize handling ended.
    void resizeEnded(const QString &id);

protected:
    bool event(QEvent *event) override;

private:
    void showNow();

    QString m_id;
    bool m_fillsDisplay = false;
    bool m_waitingForRoot = false;
    bool m_shown = false;
    int m_sizeNesting = 0;
    bool m_fullScreen = false;
    QRect m_savedGeometry;
    Qt::WindowStates m_savedStates;
    QSize m_minimum;
    int m_alpha = 255;
    bool m_groundKeyed = false;
    std::unique_ptr<QObject> m_engine;
};

} // namespace kestrovale::host
