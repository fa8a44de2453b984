#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// Which speech packs may serve one language on the desktop, most preferred
/// first, and the one to download when the user has none and chose none.
struct DesktopPackPolicy {
    QList<SpeechModelSpec> engines; ///< never empty
    SpeechModelSpec primary;        ///< one of `engines`

    /// The policy of a language tag, compared by base language; none when no
    /// pack serves it. On light hardware the language's light pack goes first
    /// and is primary; without `lightHardware` the catalog tests this computer.
    static std::optional<DesktopPackPolicy> forLanguage(const QString &language,
                                                        std::optional<bool> lightHardware = std::nullopt);
    /// The light pack alone; none without one.
    static std::optional<DesktopPackPolicy> lightOnly(const std::optional<SpeechModelSpec> &light);
    /// The 22 languages of the multilingual row ("ru" has a row of its own),
    /// a new list on each call.
    static QStringList multilingualLanguages();

    friend bool operator==(const DesktopPackPolicy &, const DesktopPackPolicy &) = default;
};

} // namespace kestrovale
