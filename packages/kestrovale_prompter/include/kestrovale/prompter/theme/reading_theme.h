#pragma once

#include "kestrovale/core/json.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>

namespace kestrovale {

/// The setting a reading theme is made for; nothing branches on it.
enum class ThemeScenario { mirror, dim, dark, bright };

/// One of the six fixed colour presets of the prompter. The display settings keep
/// only the id; `byId` turns it back into the preset, always the same object, so
/// holders can tell a theme change by identity.
struct ReadingTheme {
    QString id;
    QRgb fg = 0;   ///< the prompter text
    QRgb bg = 0;   ///< the prompter background
    QRgb fill = 0; ///< the karaoke bar and the highlight of a shown version
    QRgb ink = 0;  ///< words drawn on `fill`
    ThemeScenario scenario = ThemeScenario::mirror;

    /// The six presets in swatch order: classic, green, amber, red, paper, sepia.
    static const QList<ReadingTheme> &presets();
    static const ReadingTheme &classic();
    /// The preset whose id equals `id` exactly (case-sensitive); classic otherwise.
    static const ReadingTheme &byId(QStringView id);

    /// A control panel on this theme: bg mixed 14 % toward fg, at `opacity` (0..1).
    QRgb controlSurface(double opacity) const;

    /// {"id", "bg", "fg", "fill", "ink"} in that order, colours as ARGB integers.
    OrderedJson toJson() const;

    friend bool operator==(const ReadingTheme &, const ReadingTheme &) = default;
};

/// The catalog name of a preset: green, amber, red, paper and sepia by their own
/// message; every other id, classic included, by the classic one. `Catalog` is
/// the app's message catalog (anything with the `readingTheme…` getters).
template <typename Catalog>
QString readingThemeName(const Catalog &l10n, QStringView id)
{
    if (id == u"green")
        return l10n.readingThemeGreen();
    if (id == u"amber")
        return l10n.readingThemeAmber();
    if (id == u"red")
        return l10n.readingThemeRed();
    if (id == u"paper")
        return l10n.readingThemePaper();
    if (id == u"sepia")
        return l10n.readingThemeSepia();
    return l10n.readingThemeClassic();
}

/// The one-line hint of a preset, with the same fallback as `readingThemeName`.
template <typename Catalog>
QString readingThemeHint(const Catalog &l10n, QStringView id)
{
    if (id == u"green")
        return l10n.readingThemeGreenHint();
    if (id == u"amber")
        return l10n.readingThemeAmberHint();
    if (id == u"red")
        return l10n.readingThemeRedHint();
    if (id == u"paper")
        return l10n.readingThemePaperHint();
    if (id == u"sepia")
        return l10n.readingThemeSepiaHint();
    return l10n.readingThemeClassicHint();
}

} // namespace kestrovale
