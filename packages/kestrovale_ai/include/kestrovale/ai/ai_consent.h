#pragma once

#include "kestrovale/ai/ai_preferences.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>

namespace kestrovale {

/// The user's consent to send text of one kind off this computer: a
/// permission for this run of the app, held only in memory, or a
/// remembered answer under the consent's key. Nothing is ever assumed:
/// both start false, and only `allow` makes either true.
class AiConsent final : public Observable
{
    Q_OBJECT

public:
    /// The consent of translations.
    static constexpr QStringView translationKey = u"desk.ai.cloudConsent";
    /// The consent of the text tools and of writing.
    static constexpr QStringView textKey = u"desk.ai.textCloudConsent";

    AiConsent(QString key, AiPreferences preferences);

    const QString &key() const { return m_key; }
    /// Allowed for this run, or remembered.
    bool allowed() const { return m_runPermission || remembered(); }
    /// The remembered answer as stored; false when the key is absent.
    bool remembered() const;

    /// Allows sending for this run; with `remember` also stores true.
    /// Notifies even when nothing changed.
    void allow(bool remember);
    /// Takes both back: the run permission ends and false is written under
    /// the key (written, not removed). Notifies.
    void revoke();

private:
    QString m_key;
    AiPreferences m_preferences;
    bool m_runPermission = false;
};

} // namespace kestrovale
