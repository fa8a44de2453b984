/*
 * Decides what the page of an external source shows: its cards, a connect panel or a note, with
 * the texts, glyphs and card actions for each. The functions are free and keep no state. A page
 * filters its scripts with externalVisibleScripts, passes the result to externalPageBody, and the
 * body chosen there selects between externalConnectPanel and externalNote. Queries go through the
 * same normalizing as the library search, so a query of blanks counts as none.
 */
#include "kestrovale/library_model/external_source_page.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/library_model/library_search.h"
#include "kestrovale/library_model/sources_rail.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

// The order of the checks matters: a source that is not connected shows the connect body even when
// it has visible cards. The files kind skips that check, as it has no connection to make.
ExternalPageBody externalPageBody(const ExternalSourceState &state, const QList<Script> &visible,
                                  const QString &query)
{
    if (!state.connected && state.kind != ExternalSourceKind::files)
        return ExternalPageBody::connect;
    if (!visible.isEmpty())
        return ExternalPageBody::cards;
    // With no cards, the query tells an empty source from a failed search: "  " normalizes to
    // nothing and gives empty, while "abc" gives noMatch.
    return normalizedLibraryQuery(query).isEmpty() ? ExternalPageBody::empty : ExternalPageBody::noMatch;
}

QList<Script> externalVisibleScripts(const QList<Script> &scripts, const QString &query)
{
    const QString needle = normalizedLibraryQuery(query);
    if (needle.isEmpty())
        return scripts;
    QList<Script> visible;
    for (const Script &script : scripts)
        if (matchesLibraryQuery(script, needle))
            visible.append(script);
    return visible;
}

LibrarySource externalPageSource(const l10n::AppLocalizations &texts, ExternalSourceKind kind,
                                 qsizetype count)
{
    return LibrarySource::external(kind, sourceKindLabel(texts, kind), count);
}

// Without an account the note stands alone, so the line never starts with a separator.
QString externalMetaLine(const l10n::AppLocalizations &texts, const ExternalSourceState &state)
{
    const QString note = texts.sourceReadOnlyNote(sourceKindLabel(texts, state.kind));
    return state.account.isEmpty() ? note : state.account + u" · "_s + note;
}

ExternalConnectPanel externalConnectPanel(const l10n::AppLocalizations &texts,
                                          const ExternalSourceState &state)
{
    // A kind other than notion gets the gdocs texts. The files kind does not arrive here through
    // externalPageBody, which never answers connect for it.
    const bool notion = state.kind == ExternalSourceKind::notion;
    // A throwaway source with no name and a count of zero is enough for the glyph, which depends
    // on the kind alone.
    ExternalConnectPanel panel{
        .glyph = LibrarySource::external(state.kind, QString(), 0).glyph(),
        .title = notion ? texts.sourceConnectNotionTitle() : texts.sourceConnectGdocsTitle(),
        .body = notion ? texts.sourceConnectNotionBody() : texts.sourceConnectGdocsBody(),
        .issue = std::nullopt,
        .connectActs = !state.busy,
    };
    switch (state.issue) {
    case SourceIssue::none:
        break;
    case SourceIssue::notConfigured:
        panel.issue = texts.sourceNotConfigured();
        break;
    case SourceIssue::cancelled:
        panel.issue = texts.sourceConnectCancelled();
        break;
    case SourceIssue::failed:
        panel.issue = texts.sourceConnectFailed(QString());
        break;
    }
    return panel;
}

QString externalAddLabel(const l10n::AppLocalizations &texts, ExternalSourceKind kind)
{
    switch (kind) {
    case ExternalSourceKind::files:
        return texts.sourceFilesLink();
    case ExternalSourceKind::notion:
        return texts.sourceAddPages();
    case ExternalSourceKind::gdocs:
        return texts.sourceAddDocs();
    }
    return {};
}

// A failed search shows the query trimmed but in the case it was typed, and offers no add label,
// since the source itself may well hold scripts.
ExternalNote externalNote(const l10n::AppLocalizations &texts, ExternalSourceKind kind, ExternalPageBody body,
                          const QString &query)
{
    if (body == ExternalPageBody::noMatch)
        return {.icon = u"search"_s, .title = texts.noResults(query.trimmed()), .body = {}, .addLabel = {}};
    ExternalNote note{.icon = LibrarySource::external(kind, QString(), 0).glyph(),
                      .title = {},
                      .body = {},
                      .addLabel = externalAddLabel(texts, kind)};
    switch (kind) {
    case ExternalSourceKind::files:
        note.title = texts.sourceEmptyFilesTitle();
        note.body = texts.sourceEmptyFilesBody();
        break;
    case ExternalSourceKind::notion:
        note.title = texts.sourceEmptyNotionTitle();
        note.body = texts.sourceEmptyNotionBody();
        break;
    case ExternalSourceKind::gdocs:
        note.title = texts.sourceEmptyGdocsTitle();
        note.body = texts.sourceEmptyGdocsBody();
        break;
    }
    return note;
}

QList<MenuAction> externalCardActions(const l10n::AppLocalizations &texts, ExternalSourceKind kind,
                                      const Script &script,
                                      const std::function<void(const Script &)> &onUnlinkFile)
{
    if (kind != ExternalSourceKind::files || !onUnlinkFile)
        return {};
    // The action holds its own copies of the callback and the script, because it can run after the
    // references passed in are gone.
    return {{texts.sourceUnlink(), u"trash"_s, [onUnlinkFile, script] { onUnlinkFile(script); }}};
}

} // namespace kestrovale
