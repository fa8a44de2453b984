#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QObject>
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
    std::unique_ptr<QObject> m_engine;
};

} // namespace kestrovale::host
