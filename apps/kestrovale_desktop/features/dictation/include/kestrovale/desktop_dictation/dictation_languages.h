#pragma once

#include <QList>
#include <QString>

namespace kestrovale {

/// One language dictation offers, named in itself.
struct DictationLanguage {
    QString code; ///< a base language ("no" for Norwegian Bokmål)
    QString name; ///< "Deutsch", "Українська"
    friend bool operator==(const DictationLanguage &, const DictationLanguage &) = default;
};

/// The languages of dictation in the order its language list shows them
/// (Russian and English first); a language missing here is shown by its code.
const QList<DictationLanguage> &nativeLanguageNames();

} // namespace kestrovale
