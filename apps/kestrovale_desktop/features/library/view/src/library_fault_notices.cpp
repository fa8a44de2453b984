/*
 * Makes the callback that records a library fault and shows an error notice in the main window of
 * the engine.
 */
#include "kestrovale/library_view/library_fault_notices.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QPointer>

namespace kestrovale {

namespace {

const l10n::AppLocalizations &english()
{
    // Loaded on first use and kept for good, so the returned reference stays valid.
    static const auto catalog
        = std::move(l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en"))).value();
    return *catalog;
}

} // namespace

LibraryFaultReport libraryFaultNotices(AppEngine &engine)
{
    // The callback may outlive the engine, so it holds it weakly and falls back on plain logging.
    return [held = QPointer<AppEngine>(&engine)](const LibraryFault &fault) {
        if (!held) {
            logLibraryFault(fault);
            return;
        }
        // Comes before the search for a window, so the fault is recorded even when no notice can
        // be shown.
        held->diagnostic(fault.logLine());
        QWidget *window = held->window();
        // The main window's own host, not the newest one of the process,
        // which may be a display window's.
        KestrovaleNoticeHost *host = window ? window->findChild<KestrovaleNoticeHost *>() : nullptr;
        if (!host)
            return;
        const l10n::AppLocalizations *texts = l10n::AppLocalizations::of(host);
        showKestrovaleNotice(host, (texts ? *texts : english()).collectionsNotSaved(), NoticeTone::error);
    };
}

} // namespace kestrovale
