/*
 * Makes the show's shell over a page: notices, relative times and the page's own actions, as plain
 * functions that can be called without knowing the widget. Notices and times look at a guarded
 * pointer on each call, so once the page is gone they do nothing or give an empty string.
 */
#include "kestrovale/show/page_show_shell.h"

#include <QDateTime>

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/format_relative_long.h"
#include "kestrovale/l10n/localization_scope.h"

namespace kestrovale {

namespace {

// Calling an empty std::function throws std::bad_function_call. An action that was not given
// becomes one that does nothing, so callers need no test.
std::function<void()> orNothing(std::function<void()> action)
{
    if (action)
        return action;
    return [] {};
}

std::function<void(const QString &)> orNothing(std::function<void(const QString &)> action)
{
    if (action)
        return action;
    return [](const QString &) {};
}

} // namespace

ShowShell pageShowShell(PageShowShellInputs inputs)
{
    const QPointer<QWidget> page = inputs.page;
    // The relative time hook holds its own share of this clock, so it can be used after the inputs
    // are gone.
    const std::shared_ptr<WallClock> clock = inputs.wallClock ? inputs.wallClock : WallClock::system();
    return ShowShell{.openShowList = orNothing(std::move(inputs.openShowList)),
                     .sayStopped =
                         [page] {
                             if (page)
                                 showKestrovaleNotice(page, l10n::l10n(page).showStopped(),
                                                      NoticeTone::success);
                         },
                     .sayUnreachable =
                         [page](const QString &name) {
                             if (page)
                                 showKestrovaleNotice(page, l10n::l10n(page).sessionScreenUnreachable(name),
                                                      NoticeTone::error);
                         },
                     .relativeTime = [page, clock](qint64 ms) -> QString {
                         // The page gives the language, so without it there is no text. The time
                         // is in milliseconds since the Unix epoch, in UTC: 60000 is one minute
                         // past midnight on 1 January 1970.
                         if (!page)
                             return {};
                         return formatRelativeLong(page, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), *clock);
                     },
                     .showVoiceHelp = orNothing(std::move(inputs.showVoiceHelp)),
                     .addDevice = orNothing(std::move(inputs.addDevice)),
                     .manage = orNothing(std::move(inputs.manageDevice)),
                     .explainThisDevice = orNothing(std::move(inputs.explainThisDevice))};
}

} // namespace kestrovale
