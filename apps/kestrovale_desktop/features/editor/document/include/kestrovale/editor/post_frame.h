#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kestrovale {

/// Work that needs the finished layout of a view: it runs once after the
/// view's next frame, however often it was asked for before (a pending
/// flag), lays the view out first, and does nothing when the view is gone
/// by then. Queued on the event loop, never run inside the call that asks.
class PostFrame : public QObject
{
    Q_OBJECT

public:
    /// `layout` brings the view up to date; `work` is what was asked for.
    PostFrame(QWidget *view, std::function<void()> layout, QObject *parent = nullptr);

    /// Adds the work to what runs after the next frame; with none, only
    /// the layout runs then.
    void request(std::function<void()> work);
    bool pending() const { return m_pending; }

private:
    void run();

    QPointer<QWidget> m_view;
    std::function<void()> m_layout;
    std::vector<std::function<void()>> m_work;
    bool m_pending = false;
};

} // namespace kestrovale
