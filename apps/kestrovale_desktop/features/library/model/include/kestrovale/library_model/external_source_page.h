#pragma once

#include "kestrovale/data/external_source_state.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/menu_action.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// What the page of an external source shows under its toolbar.
enum class ExternalPageBody {
    connect, ///< Notion or Google Docs not connected: the connect panel alone
    noMatch, ///< the search keeps nothing
    empty,   ///< nothing mirrored yet
    cards,   ///< the visible scripts
};

/// The body: the connect panel for a source that is not connected (never
/// for linked files, which always are); else the cards, or when none is
/// visible the no-match note while a search text is typed, the empty note
/// otherwise.
ExternalPageBody externalPageBody(const ExternalSourceState &state, const QList<Script> &visible,
                                  const QString &query);

/// The scripts the search text keeps, in their order: all for a blank one,
/// else those whose title or text contains it, trimmed, in any case.
QList<Script> externalVisibleScripts(const QList<Script> &scripts, const QString &query);

/// The page's heading source: the kind's rail source named by its label,
/// counting `count` scripts.
LibrarySource externalPageSource(const l10n::AppLocalizations &texts, ExternalSourceKind kind,
                                 qsizetype count);

/// The line under the title: the account, " · " and the read-only note, or
/// the note alone.
QString externalMetaLine(const l10n::AppLocalizations &texts, const ExternalSourceState &state);

/// The panel that offers to connect Notion or Google Docs.
struct ExternalConnectPanel {
    QString glyph;
    QString title;
    QString body;
    /// Why the last try did not connect, shown in amber under the button.
    std::optional<QString> issue;
    /// "Connect" acts; it stays shown but inert while the source is busy.
    bool connectActs = true;
};
ExternalConnectPanel externalConnectPanel(const l10n::AppLocalizations &texts,
                                          const ExternalSourceState &state);

/// The add button's label: "Link a file", "Add pages", "Add docs".
QString externalAddLabel(const l10n::AppLocalizations &texts, ExternalSourceKind kind);

/// A note in place of the cards: the no-match note quoting the trimmed
/// search text under the "search" icon, or the kind's empty note under its
/// glyph with the add button (which acts even while busy).
struct ExternalNote {
    QString icon;
    QString title;
    /// Empty for the no-match note.
    QString body;
    /// The add button's label; empty for the no-match note.
    QString addLabel;
};
ExternalNote externalNote(const l10n::AppLocalizations &texts, ExternalSourceKind kind, ExternalPageBody body,
                          const QString &query);

/// A card's menu: "Remove from library" for a linked file while unlinking
/// is offered; nothing for the other kinds.
QList<MenuAction> externalCardActions(const l10n::AppLocalizations &texts, ExternalSourceKind kind,
                                      const Script &script,
                                      const std::function<void(const Script &)> &onUnlinkFile);

} // namespace kestrovale
