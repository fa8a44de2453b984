/*
 * Decides which form of a plural message fits a count in a given language. selectPlural() goes
 * from the most specific match to the most general: an exact value, then a form for 0, 1 or 2,
 * then the category ICU's rules give, and last `other`. The rules come from a cache shared by the
 * whole process and guarded by a mutex.
 */
#include "kestrovale/l10n/plural_selection.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

namespace kestrovale::l10n {

namespace {

/// ICU's rules per locale, built on first use and kept for the process: a lookup
/// then costs a scan of a few short names, not a parse of the CLDR data.
class PluralRulesCache
{
public:
    const icu::PluralRules *rulesFor(QStringView localeName)
    {
        // Held while the rules are built too, so two threads asking for the same new locale leave
        // one entry.
        const std::lock_guard lock(m_mutex);
        for (const auto &[name, rules] : m_rules)
            if (name == localeName)
                return rules.get();
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = localeName.toLatin1();
        std::shared_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(name.constData()),
                                                                            status));
        if (U_FAILURE(status))
            rules.reset();
        // A failure is stored as well, as null, so the locale is not tried again on each call and
        // pluralCategoryOf() answers `other` for it.
        m_rules.emplace_back(localeName.toString(), rules);
        return rules.get();
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<QString, std::shared_ptr<icu::PluralRules>>> m_rules;
};

PluralRulesCache &cache()
{
    static PluralRulesCache instance;
    return instance;
}

PluralCategory categoryNamed(const icu::UnicodeString &keyword)
{
    if (keyword == u"one")
        return PluralCategory::one;
    if (keyword == u"few")
        return PluralCategory::few;
    if (keyword == u"many")
        return PluralCategory::many;
    if (keyword == u"two")
        return PluralCategory::two;
    if (keyword == u"zero")
        return PluralCategory::zero;
    return PluralCategory::other;
}

} // namespace

PluralCategory pluralCategoryOf(qint64 count, QStringView localeName)
{
    const icu::PluralRules *rules = cache().rulesFor(localeName);
    if (!rules)
        return PluralCategory::other;
    // ICU's select() takes an int32_t or a double, so a count such as 3000000000 goes in as a
    // double instead of being cut to 32 bits.
    const bool fitsInt = count >= INT32_MIN && count <= INT32_MAX;
    return categoryNamed(fitsInt ? rules->select(static_cast<int32_t>(count)) : rules->select(double(count)));
}

bool PluralForms::gives(PluralCategory category) const
{
    switch (category) {
    case PluralCategory::zero:
        return zero;
    case PluralCategory::one:
        return one;
    case PluralCategory::two:
        return two;
    case PluralCategory::few:
        return few;
    case PluralCategory::many:
        return many;
    case PluralCategory::other:
        return true;
    }
    return false;
}

PluralChoice selectPlural(qint64 count, QStringView localeName, PluralForms given,
                          std::span<const qint64> exactValues)
{
    // The result is the position in the list, not the value: with {0, 5} and a count of 5, `exact`
    // is 1.
    for (std::size_t i = 0; i < exactValues.size(); ++i)
        if (exactValues[i] == count)
            return {.exact = static_cast<int>(i)};
    // The forms for 0, 1 and 2 are tried before the language's rule. French puts 0 in `one`, yet a
    // message with a `zero` form uses that for 0.
    if (count == 0 && given.zero)
        return {.category = PluralCategory::zero};
    if (count == 1 && given.one)
        return {.category = PluralCategory::one};
    if (count == 2 && given.two)
        return {.category = PluralCategory::two};
    const PluralCategory category = pluralCategoryOf(count, localeName);
    if (given.gives(category))
        return {.category = category};
    // Reached when the rule says `two` but no such form is given: Slovenian puts 102 there, and
    // the message then reads with its `few` form.
    if (category == PluralCategory::two && given.few)
        return {.category = PluralCategory::few};
    return {.category = PluralCategory::other};
}

} // namespace kestrovale::l10n
