// The library's external sources: linked files, Notion and Google Docs.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/source_pickers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Looks the kind up in a fresh copy of the source states. A kind that is not listed counts as
// having no issue, so connectSource() then shows no notice.
SourceIssue issueOf(const DesktopScriptSources &sources, ExternalSourceKind kind)
{
    const QList<ExternalSourceState> states = sources.states();
    const auto state = std::find_if(states.cbegin(), states.cend(),
                                    [kind](const ExternalSourceState &each) { return each.kind == kind; });
    return state == states.cend() ? SourceIssue::none : state->issue;
}

} // namespace

QCoro::Task<void> ShellPageState::connectSource(ExternalSourceKind kind)
{
    if (!lives() || !d->scriptSources)
        co_return;
    // The page can go while a sign-in or a file picker is open. The guarded pointer shows
    // afterwards whether this object still exists, and the shared copy keeps the sources alive for
    // the last look at their state.
    const QPointer<ShellPageState> self(this);
    const std::shared_ptr<DesktopScriptSources> sources = d->scriptSources;
    switch (kind) {
    case ExternalSourceKind::files: {
        auto linking = linkFile();
        co_await linking;
        break;
    }
    case ExternalSourceKind::notion: {
        // How the sign-in ended shows in the source's state.
        auto connecting = sources->connectNotion();
        co_await connecting;
        break;
    }
    case ExternalSourceKind::gdocs: {
        auto connecting = sources->connectGoogle();
        co_await connecting;
        break;
    }
    }
    // The members are touched again only past this check: m_page below belongs to an object that
    // may have been destroyed during the wait.
    if (!self || !self->lives())
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(m_page);
    // Read after the wait, so it is the issue the attempt left behind. A sign-in the user broke
    // off leaves `cancelled` and gives an info notice, while `failed` and `notConfigured` give
    // errors.
    switch (issueOf(*sources, kind)) {
    case SourceIssue::none:
        break;
    case SourceIssue::notConfigured:
        showKestrovaleNotice(m_page, texts.sourceNotConfigured(), NoticeTone::error);
        break;
    case SourceIssue::failed:
        showKestrovaleNotice(m_page, texts.showStatusFailed(), NoticeTone::error);
        break;
    case SourceIssue::cancelled:
        showKestrovaleNotice(m_page, texts.sourceConnectCancelled(), NoticeTone::info);
        break;
    }
}

QCoro::Task<void> ShellPageState::sourcePrimary(ExternalSourceKind kind)
{
    if (!lives() || !d->scriptSources)
        co_return;
    // The pickers take the sources by reference, so this copy must live in the coroutine until the
    // picker has ended, even if the page drops its own.
    const std::shared_ptr<DesktopScriptSources> sources = d->scriptSources;
    switch (kind) {
    case ExternalSourceKind::files: {
        auto linking = linkFile();
        co_await linking;
        break;
    }
    case ExternalSourceKind::notion: {
        auto picking = showNotionPicker(m_page, *sources);
        co_await picking;
        break;
    }
    case ExternalSourceKind::gdocs: {
        auto picking = showGdocsPicker(m_page, *sources);
        co_await picking;
        break;
    }
    }
}

QCoro::Task<void> ShellPageState::syncSource(ExternalSourceKind kind)
{
    const std::shared_ptr<DesktopScriptSources> sources = d->scriptSources;
    if (!lives() || !sources)
        co_return;
    // Nothing of this object is used after the waits below, only locals and the argument. The
    // engine is therefore held by its own guarded pointer and tested before the log line is
    // written.
    const QPointer<AppEngine> engine(&m_engine);
    // Stays true for linked files, whose refresh gives no result that is looked at here, so the
    // log line can be written for Notion and Google Docs but not for files.
    bool synced = true;
    switch (kind) {
    case ExternalSourceKind::files: {
        auto refreshing = sources->refreshFiles();
        co_await refreshing;
        break;
    }
    case ExternalSourceKind::notion: {
        auto syncing = sources->syncNotion();
        synced = bool(co_await syncing);
        break;
    }
    case ExternalSourceKind::gdocs: {
        auto syncing = sources->syncGoogle();
        synced = bool(co_await syncing);
        break;
    }
    }
    // The source's own state tells the user; the log keeps the fact.
    if (!synced && engine)
        engine->diagnostic(u"[library] "_s + enumName(kind) + u" could not be synced"_s);
}

QCoro::Task<void> ShellPageState::disconnectSource(ExternalSourceKind kind)
{
    // Held for the whole coroutine, so a disconnect under way keeps its sources even if the page
    // goes meanwhile.
    const std::shared_ptr<DesktopScriptSources> sources = d->scriptSources;
    if (!lives() || !sources)
        co_return;
    switch (kind) {
    case ExternalSourceKind::files:
        // Linked files have no account to leave.
        break;
    case ExternalSourceKind::notion: {
        auto disconnecting = sources->disconnectNotion();
        co_await disconnecting;
        break;
    }
    case ExternalSourceKind::gdocs: {
        auto disconnecting = sources->disconnectGoogle();
        co_await disconnecting;
        break;
    }
    }
}

} // namespace kestrovale
