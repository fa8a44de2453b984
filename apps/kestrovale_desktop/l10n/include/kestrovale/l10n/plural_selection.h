#pragma once

#include <QStringView>

#include <span>

namespace kestrovale::l10n {

enum class PluralCategory { zero, one, two, few, many, other };

/// The CLDR plural category of a whole number (no visible fraction digits) in a
/// locale, from ICU's rules; each locale's rules are built once and kept.
PluralCategory pluralCategoryOf(qint64 count, QStringView localeName);

/// Which forms a plural message gives besides `other`, which it always gives.
struct PluralForms {
    bool zero = false;
    bool one = false;
    bool two = false;
    bool few = false;
    bool many = false;

    bool gives(PluralCategory category) const;
};

/// The form a count takes: `exact` is the index of the matching exact value
/// ("=5"), or -1; otherwise `category` is one of the given forms or `other`.
struct PluralChoice {
    int exact = -1;
    PluralCategory category = PluralCategory::other;
};

/// Exact values first, then exactly 0, 1 and 2 take `zero`, `one` and `two` when
/// given, whatever the language's rules say; any other count takes the form of its
/// category, where `two` falls back to `few`, and a form not given to `other`.
PluralChoice selectPlural(qint64 count, QStringView localeName, PluralForms given,
                          std::span<const qint64> exactValues = {});

} // namespace kestrovale::l10n
