/*
 * Maps each dictation choice to one key of the preference store. Setters start the write, leave it
 * to finish detached and then emit `changed`; getters look the key up again on each call, so an
 * observer that reads back on the signal gets the new value.
 */
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/speech/speech_model_spec.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopDictationPrefs::DesktopDictationPrefs(PreferenceStore preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
}

DesktopDictationPrefs::~DesktopDictationPrefs() = default;

std::optional<QString> DesktopDictationPrefs::language() const
{
    return m_preferences.getText(languageKey.toString());
}

void DesktopDictationPrefs::setLanguage(const QString &language)
{
    detach(m_preferences.setText(languageKey.toString(), language), u"dictation language"_s);
    Q_EMIT changed();
}

std::optional<QString> DesktopDictationPrefs::engineFor(const QString &language) const
{
    return m_preferences.getText(engineKey(language));
}

void DesktopDictationPrefs::setEngineFor(const QString &language, const QString &engineId)
{
    detach(m_preferences.setText(engineKey(language), engineId), u"dictation engine"_s);
    Q_EMIT changed();
}

bool DesktopDictationPrefs::punctuationHidden(const QString &language) const
{
    // A missing entry counts as not hidden, so the offer shows until `hidePunctuation` stores
    // true.
    return m_preferences.getBool(punctuationHiddenKey(language)).value_or(false);
}

void DesktopDictationPrefs::hidePunctuation(const QString &language)
{
    detach(m_preferences.setBool(punctuationHiddenKey(language), true), u"dictation punctuation offer"_s);
    Q_EMIT changed();
}

QString DesktopDictationPrefs::engineKey(const QString &language)
{
    // Reading and writing both build the key here, so they agree: "pt-BR" and "pt_PT" both give
    // "desk.dictation.engine.pt".
    return enginePrefix + baseLanguageOf(language);
}

QString DesktopDictationPrefs::punctuationHiddenKey(const QString &language)
{
    return punctuationHiddenPrefix + baseLanguageOf(language);
}

} // namespace kestrovale
