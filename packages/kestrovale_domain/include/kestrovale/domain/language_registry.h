#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrovale {

/// One language of ISO 639-1.
struct LanguageRegistryEntry {
    QString code;       ///< two lower-case letters
    QString nativeName; ///< the language's own name for itself
    QString englishName;
    QString script; ///< ISO 15924 code of its usual script ("Latn", "Cyrl", ...)
    friend bool operator==(const LanguageRegistryEntry &, const LanguageRegistryEntry &) = default;
};

/// Names and writing systems of the ISO 639-1 languages.
class LanguageRegistry
{
public:
    /// The entry of that exact code (case-sensitive), or none. Callers pass
    /// the lower-cased language part of a tag.
    static std::optional<LanguageRegistryEntry> byCode(const QString &code);
    /// Every entry, in alphabetical order of code.
    static const QList<LanguageRegistryEntry> &entries();
};

/// True when the variant is one in which the language can be recognised.
bool isKnownVariant(const QString &language, const QString &variant);
/// The language's default variant ("en" → "en_US"), or the code itself.
QString defaultLanguageVariant(const QString &language);
/// The variant to recognise a language in: the stored one when it is known,
/// else the first preferred locale that is a variant of the language, else
/// one chosen by the region of a preferred locale, else the default.
QString resolveLanguageVariant(const QString &language, const QStringList &preferredLocaleTags,
                               const std::optional<QString> &storedVariant);

/// The platform's preferred locale tags, most preferred first.
QStringList platformPreferredLocaleTags();

/// Where the variant choice learns the preferred locales: the platform's by
/// default; tests hand in their own.
struct LanguageVariantSettings {
    std::function<QStringList()> preferredLocaleTags = platformPreferredLocaleTags;
};

/// `resolveLanguageVariant` with the preferred tags that the settings give.
QString resolveLanguageVariant(const QString &language, const std::optional<QString> &storedVariant,
                               const LanguageVariantSettings &settings = {});

} // namespace kestrovale
