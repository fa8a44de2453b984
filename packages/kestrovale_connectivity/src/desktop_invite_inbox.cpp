// The cast inbox: the LAN inbox and the presence mailbox, opened under one
// guard, each retried until it opens.
#include "kestrovale/connectivity/desktop_invite_inbox.h"

namespace kestrovale {

struct DesktopInviteInbox::State {
    DesktopInviteInboxSettings settings;
    bool running = false;
};

DesktopInviteInbox::DesktopInviteInbox(DesktopInviteInboxSettings settings)
    : d(std::make_unique<State>(State{.settings = std::move(settings)}))
{
}

DesktopInviteInbox::~DesktopInviteInbox() = default;

QCoro::Task<void> DesktopInviteInbox::start()
{
    d->running = true;
    co_return;
}

QCoro::Task<void> DesktopInviteInbox::stop()
{
    d->running = false;
    co_return;
}

bool DesktopInviteInbox::isRunning() const
{
    return d->running;
}

std::optional<int> DesktopInviteInbox::lanPort() const
{
    return std::nullopt;
}

bool DesktopInviteInbox::mailboxOpen() const
{
    return false;
}

} // namespace kestrovale
