#pragma once

#include "kestrovale/design/notices/notice_tone.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The one button a notice may carry.
struct KestrovaleNoticeAction {
    QString label;
    std::function<void()> onPressed;
};

/// What the poster of a notice keeps: it completes exactly once with how the
/// notice ended. Copies share one completion. UI thread only.
class KestrovaleNoticeHandle
{
public:
    KestrovaleNoticeHandle();

    bool isOver() const;
    /// How the notice ended, once it has.
    std::optional<NoticeEnd> end() const;
    /// Completes with `end`; false (and nothing changes) when already complete.
    bool complete(NoticeEnd end) const;
    /// Calls `listener` on completion, at once when already complete.
    void onEnd(std::function<void(NoticeEnd)> listener) const;

    friend bool operator==(const KestrovaleNoticeHandle &a, const KestrovaleNoticeHandle &b)
    {
        return a.m_state == b.m_state;
    }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
