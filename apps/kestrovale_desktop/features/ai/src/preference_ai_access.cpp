/*
 * Offers the preference store as the callbacks the AI code reads and writes through, each holding
 * its own copy of the store object.
 */
#include "preference_ai_access.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

AiPreferences preferenceAiAccess(PreferenceStore preferences)
{
    return AiPreferences{.flag = [preferences](const QString &key) { return preferences.getBool(key); },
                         .setFlag =
                             [preferences](const QString &key, bool value) mutable {
                                 // The caller goes on before the write has ended and gets no
                                 // result from it.
                                 detach(preferences.setBool(key, value), u"ai flag"_s);
                             },
                         .text = [preferences](const QString &key) { return preferences.getText(key); },
                         .setText =
                             [preferences](const QString &key, std::optional<QString> value) mutable {
                                 // No value removes the key, which keeps an unset choice apart
                                 // from an empty text.
                                 detach(value ? preferences.setText(key, *value) : preferences.remove(key),
                                        u"ai choice"_s);
                             }};
}

} // namespace kestrovale
