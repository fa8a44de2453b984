#pragma once

#include "kestrovale/data/external_source_state.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/sources_rail.h"

#include <QRgb>
#include <QString>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// The status dot after a row's title.
enum class RailDot {
    none,
    pulsing, ///< accent, pulsing: editing, connecting, a link or a source's sync under way
    live,    ///< green: connected
    idle,    ///< muted
};

/// The ink of a row's subtitle or trailing icon.
enum class RailInk { muted, accent };

struct RailTrailingIcon {
    QString icon;
    int size = 16;
    RailInk ink = RailInk::accent;
    friend bool operator==(const RailTrailingIcon &, const RailTrailingIcon &) = default;
};

/// What one rail row shows, worked out from its item; the widget only
/// paints it.
struct RailRowLook {
    /// The tile's colour; none for the accent colour.
    std::optional<QRgb> tint;
    QString glyph;
    /// The pen badge on the tile: this computer edits one of its texts.
    bool editingBadge = false;
    QString title;
    /// The title is drawn as the animated thinking text.
    bool thinking = false;
    QString subtitle;
    RailInk subtitleInk = RailInk::muted;
    int subtitleLines = 1;
    /// A tag after the subtitle ("Guest"); empty for none.
    QString tag;
    RailDot dot = RailDot::none;
    std::optional<RailTrailingIcon> trailingIcon;
    /// Drawn only when at least 1.
    qsizetype count = 0;
    int height = 52;
    double opacity = 1.0;
};

/// This computer's row; `dragHovers` while a drag it takes hovers over it.
RailRowLook thisMacRowLook(const l10n::AppLocalizations &texts, const LibrarySource &thisMac,
                           bool dragHovers);

/// A collection's row: its colour or the accent, "layers", its name (the
/// thinking animation while the namer names it), its count.
RailRowLook collectionRowLook(const RailCollection &collection);

/// An external source's row: its kind's tile and label, a pulsing dot while
/// busy, and a subtitle that says what it needs or holds.
RailRowLook sourceRowLook(const l10n::AppLocalizations &texts, const ExternalSourceState &state);

/// The subtitle of an external source's row: busy "Connecting…"; an issue
/// of configuration or a failure; linked files "Link a file" or their
/// count; Notion and Google Docs the prompt to connect, the account, or the
/// count of texts.
QString sourceRowSubtitle(const l10n::AppLocalizations &texts, const ExternalSourceState &state);

} // namespace kestrovale
