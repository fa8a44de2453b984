#include "kestrovale/design/notices/notice_handle.h"

#include <QList>

namespace kestrovale {

struct KestrovaleNoticeHandle::State {
    std::optional<NoticeEnd> end;
    QList<std::function<void(NoticeEnd)>> listeners;
};

KestrovaleNoticeHandle::KestrovaleNoticeHandle() : m_state(std::make_shared<State>()) {}

bool KestrovaleNoticeHandle::isOver() const
{
    return m_state->end.has_value();
}

std::optional<NoticeEnd> KestrovaleNoticeHandle::end() const
{
    return m_state->end;
}

bool KestrovaleNoticeHandle::complete(NoticeEnd end) const
{
    if (m_state->end)
        return false;
    m_state->end = end;
    // A listener may post another notice: call a list no longer held by the state.
    const auto listeners = std::exchange(m_state->listeners, {});
    for (const auto &listener : listeners)
        listener(end);
    return true;
}

void KestrovaleNoticeHandle::onEnd(std::function<void(NoticeEnd)> listener) const
{
    if (m_state->end)
        listener(*m_state->end);
    else
        m_state->listeners.append(std::move(listener));
}

} // namespace kestrovale
