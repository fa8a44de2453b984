#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale::l10n {

/// A locale as the catalog sees it: a language code, and optional script and
/// country codes. Locales are read from their codes ("nb_NO", "zh-Hans-CN"),
/// never through QLocale::name(), which turns "no" into "nb_NO".
struct DeskLocale {
    QString language; ///< lower case: "fr"
    QString script;   ///< title case or empty: "Hans"
    QString country;  ///< upper case or empty: "CA", "419"

    /// Reads "language[_-]Script[_-]COUNTRY"; the parts are told apart by their
    /// shape (four letters: script; two letters or three digits: country).
    static DeskLocale parse(QStringView code);

    /// The codes joined by "_", empty parts left out: "zh_Hans_CN".
    QString toString() const;

    friend bool operator==(const DeskLocale &, const DeskLocale &) = default;
};

/// The current code of a language: retired codes are replaced
/// (iw -> he, in -> id, ji -> yi, jw -> jv, mo -> ro) and case is folded.
QString canonicalLanguageCode(QStringView language);

/// The current code of a country: retired codes are replaced
/// (BU -> MM, DD -> DE, FX -> FR, TP -> TL, YD -> YE, ZR -> CD) and case is folded.
QString canonicalCountryCode(QStringView country);

} // namespace kestrovale::l10n
