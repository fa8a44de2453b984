#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

/// What the notice does; the panel keeps whether it is confirming, so that
/// a rebuild while the question is open keeps it open.
struct RelayExposedNoticeActions {
    std::function<void(bool confirming)> setConfirming;
    std::function<void()> restart;
};

/// Internet joining was forbidden while the session still has its relay
/// room: says so, and restarts hosting once the user confirmed.
class RelayExposedNotice : public QWidget
{
public:
    static constexpr QRgb amber = 0xFFFF9F0A;

    RelayExposedNotice(bool confirming, RelayExposedNoticeActions actions, QWidget *parent);
};

} // namespace kestrovale
