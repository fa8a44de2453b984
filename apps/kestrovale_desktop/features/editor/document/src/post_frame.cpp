#include "kestrovale/editor/post_frame.h"

#include <QTimer>
#include <QWidget>

namespace kestrovale {

PostFrame::PostFrame(QWidget *view, std::function<void()> layout, QObject *parent)
    : QObject(parent), m_view(view), m_layout(std::move(layout))
{
}

void PostFrame::request(std::function<void()> work)
{
    if (work)
        m_work.push_back(std::move(work));
    if (m_pending)
        return;
    m_pending = true;
    // Queued behind the update the change asked for, so it runs after the
    // frame that shows the change.
    QTimer::singleShot(0, this, &PostFrame::run);
}

void PostFrame::run()
{
    m_pending = false;
    std::vector<std::function<void()>> work = std::exchange(m_work, {});
    if (!m_view)
        return;
    if (m_layout)
        m_layout();
    for (const std::function<void()> &step : work) {
        if (!m_view)
            return;
        step();
    }
}

} // namespace kestrovale
