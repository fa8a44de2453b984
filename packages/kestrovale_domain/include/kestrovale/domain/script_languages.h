#pragma once

#include "kestrovale/core/ordered_map.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// What one script value is written in, worked out from its paragraphs.
struct ScriptLanguages {
    QString languageCode; ///< the script's stored language code
    QString dominant;     ///< the most common paragraph language
    /// `languageCode` when the script's language is pinned, else `dominant`:
    /// the language the script is read in.
    QString primaryLanguage;
    QStringList distinctBases;            ///< the paragraph languages but "mul", once each, first seen first
    QStringList paragraphLanguages;       ///< a language code or "mul" per paragraph
    OrderedMap<QString> languageVariants; ///< the stored variants, carried unchanged

    /// Detects the paragraphs with the stored language as the prior. Unless
    /// the language is pinned, a dominant language that differs from it is
    /// confirmed by a second pass with the dominant language as the prior.
    static ScriptLanguages detect(const std::optional<QStringList> &scopeLanguages,
                                  const QStringList &paragraphTexts, bool pinned, const QString &languageCode,
                                  const OrderedMap<QString> &languageVariants = {});

    friend bool operator==(const ScriptLanguages &, const ScriptLanguages &) = default;
};

} // namespace kestrovale
