#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class ServiceLocator;

/// What the title bar's receive entry does: opens the send and receive
/// sheet over `screen` in receive mode, with the hub, the library and the
/// media folder of `services`, offering media only when `mediaOnly`;
/// nothing when there is no hub.
std::function<void()> handoffReceiveOpener(const ServiceLocator &services, QWidget *screen,
                                           bool mediaOnly = false);

} // namespace kestrovale
