/*
 * Lets the show work with this computer's screens: it turns their rows and states into the show's
 * own types, unwraps a show read into its prompter session, and forwards the rest. Changes and
 * closings of the local screens are passed on as signals of its own. The local screens are
 * referenced, not owned, and must outlive this object.
 */
#include "kestrovale/show/local_show_screens.h"

#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/show/prompter_show_read.h"

namespace kestrovale {

namespace {

ShowScreenState showStateOf(LocalScreenState state)
{
    switch (state) {
    case LocalScreenState::opening:
        return ShowScreenState::opening;
    case LocalScreenState::showing:
        return ShowScreenState::showing;
    case LocalScreenState::notFullScreen:
        return ShowScreenState::notFullScreen;
    case LocalScreenState::failed:
        return ShowScreenState::failed;
    case LocalScreenState::closedHere:
        return ShowScreenState::closedHere;
    }
    // There is no default case, so a compiler can warn when a new state is not handled; a value
    // outside the enum ends up here as failed.
    return ShowScreenState::failed;
}

} // namespace

LocalShowScreens::LocalShowScreens(LocalScreens &screens, QObject *parent)
    : ShowScreens(parent), m_screens(screens)
{
    connect(&screens, &Observable::changed, this, &Observable::changed);
    connect(&screens, &LocalScreens::closedHere, this, &ShowScreens::closedHere);
}

LocalShowScreens::~LocalShowScreens() = default;

QList<ShowScreen> LocalShowScreens::screens(
    const std::function<bool(const QString &screenId)> &isTicked) const
{
    QList<ShowScreen> out;
    for (const LocalScreen &screen : m_screens.screens(isTicked))
        out.append(ShowScreen{.id = screen.id,
                              .name = screen.name,
                              .displayId = screen.displayId,
                              .present = screen.present});
    return out;
}

std::optional<ShowScreenState> LocalShowScreens::stateOf(const QString &screenId) const
{
    const std::optional<LocalScreenState> state = m_screens.stateOf(screenId);
    // A screen without a state stays without one, and does not turn into failed.
    if (!state)
        return std::nullopt;
    return showStateOf(*state);
}

QSet<QString> LocalShowScreens::knownIds() const
{
    return m_screens.knownIds();
}

QStringList LocalShowScreens::wantedFor(const ShowRead *read) const
{
    // A null read, or one that is not a prompter's, gives a null session pointer here. The share
    // returned by sessionOf lasts until the call ends.
    return m_screens.wantedFor(PrompterShowRead::sessionOf(read).get());
}

bool LocalShowScreens::holdsWindowFor(const ShowRead *read) const
{
    return m_screens.holdsWindowFor(PrompterShowRead::sessionOf(read).get());
}

QCoro::Task<void> LocalShowScreens::show(std::shared_ptr<ShowRead> read, QStringList screenIds)
{
    const auto showing = m_screens.show(PrompterShowRead::sessionOf(read.get()), std::move(screenIds));
    co_await showing;
}

QCoro::Task<void> LocalShowScreens::stop()
{
    return m_screens.stop();
}

QCoro::Task<void> LocalShowScreens::refresh()
{
    return m_screens.refresh();
}

QCoro::Task<void> LocalShowScreens::reopen(QString screenId)
{
    // Awaited here and not returned, so that screenId stays alive in this coroutine's frame until
    // the reopening is done. stop() and refresh() have no arguments to keep and hand their task
    // straight back.
    const auto reopening = m_screens.reopen(screenId);
    co_await reopening;
}

} // namespace kestrovale
