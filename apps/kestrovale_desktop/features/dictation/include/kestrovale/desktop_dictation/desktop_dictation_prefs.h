#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The user's dictation choices: the last language picked, the engine per
/// language and the closed punctuation offer per language. It keeps no copy:
/// every getter reads the preference store, every setter writes through at
/// once (not awaited) and then notifies. Choices per language are kept under
/// the base language, so "pt-BR" and "pt_PT" share one, and so do "nb",
/// "nn" and "no".
class DesktopDictationPrefs final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopDictationPrefs";

    static constexpr QStringView languageKey = u"desk.dictation.language.v1";
    /// Followed by the base language.
    static constexpr QStringView enginePrefix = u"desk.dictation.engine.";
    static constexpr QStringView punctuationHiddenPrefix = u"desk.dictation.punctuationHidden.";

    explicit DesktopDictationPrefs(PreferenceStore preferences, QObject *parent = nullptr);
    ~DesktopDictationPrefs() override;

    /// The last dictation language picked, or none.
    std::optional<QString> language() const;
    void setLanguage(const QString &language);

    /// The engine id picked for the language, or none.
    std::optional<QString> engineFor(const QString &language) const;
    void setEngineFor(const QString &language, const QString &engineId);

    /// The punctuation offer was closed for the language; false until then.
    bool punctuationHidden(const QString &language) const;
    /// Closes the offer for good: nothing in the app opens it again.
    void hidePunctuation(const QString &language);

    static QString engineKey(const QString &language);
    static QString punctuationHiddenKey(const QString &language);

private:
    PreferenceStore m_preferences;
};

} // namespace kestrovale
