/*
 * Describes how the rows of the rail look: this computer, a collection and an external source.
 * Each function fills a RailRowLook from the state it is given and draws nothing itself; fields it
 * does not name keep their defaults. sourceRowLook takes its second line from sourceRowSubtitle,
 * where the order of the tests ranks the messages.
 */
#include "kestrovale/library_model/rail_row_look.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/platform_strings.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// A QRgb is laid out as alpha, red, green, blue, so the leading FF makes this grey opaque.
constexpr QRgb thisMacTint = 0xFF6E6E73;

} // namespace

RailRowLook thisMacRowLook(const l10n::AppLocalizations &texts, const LibrarySource &thisMac, bool dragHovers)
{
    return {.tint = thisMacTint,
            .glyph = u"monitor"_s,
            .title = l10n::PlatformStrings(texts).railThisComputer(),
            .subtitle = dragHovers ? texts.railDropToPullHere() : texts.railSourceOfTruth(),
            .subtitleInk = dragHovers ? RailInk::accent : RailInk::muted,
            .count = thisMac.scriptCount,
            .height = 52};
}

RailRowLook collectionRowLook(const RailCollection &collection)
{
    // The stored value is 64 bits wide, and the cast to QRgb keeps the low 32 as alpha, red, green
    // and blue. No stored colour gives no tint.
    const std::optional<qint64> &colour = collection.collection.colorValue;
    return {.tint = colour ? std::optional<QRgb>(QRgb(*colour)) : std::nullopt,
            .glyph = u"layers"_s,
            .title = collection.collection.name,
            .thinking = collection.naming,
            .count = collection.count,
            .height = 40};
}

// The first match wins: a source that is busy reads as connecting even if its last try failed, and
// an issue hides the account and the count. Files are answered before the connected test, so they
// never ask to be connected.
QString sourceRowSubtitle(const l10n::AppLocalizations &texts, const ExternalSourceState &state)
{
    if (state.busy)
        return texts.sourceConnecting();
    if (state.issue == SourceIssue::notConfigured)
        return texts.sourceNotConfigured();
    if (state.issue == SourceIssue::failed)
        return texts.sourceNotConnected();
    if (state.kind == ExternalSourceKind::files)
        return state.count == 0 ? texts.sourceFilesLink() : texts.sourceFilesCount(state.count);
    if (!state.connected)
        return texts.sourceConnectTap();
    if (!state.account.isEmpty())
        return state.account;
    return texts.sourceScriptsCount(state.count);
}

RailRowLook sourceRowLook(const l10n::AppLocalizations &texts, const ExternalSourceState &state)
{
    // Made only to borrow the tint and glyph that belong to this kind, hence the empty name.
    const LibrarySource source = LibrarySource::external(state.kind, QString(), state.count);
    RailRowLook look{.tint = source.tint(),
                     .glyph = source.glyph(),
                     .title = sourceKindLabel(texts, state.kind),
                     .subtitle = sourceRowSubtitle(texts, state),
                     .subtitleInk = state.connected ? RailInk::muted : RailInk::accent,
                     .dot = state.busy ? RailDot::pulsing : RailDot::none,
                     .count = state.connected ? state.count : 0,
                     .height = 52};
    // The plus appears whenever the source is not connected, also while it is busy or has an
    // issue.
    if (!state.connected)
        look.trailingIcon = RailTrailingIcon{.icon = u"plusCircle"_s, .size = 16, .ink = RailInk::accent};
    return look;
}

} // namespace kestrovale
