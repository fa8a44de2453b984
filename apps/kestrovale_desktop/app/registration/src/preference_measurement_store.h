/*
 * Adapts the preference store to the measurement store interface. Reads go straight through and
 * answer at once, while writes and removals start a preference task and hand it to detach, so the
 * caller gets no result back from them. The adapter keeps no copy of the answers, so a change made
 * to the same preferences elsewhere shows in its next read.
 */
#pragma once

#include "kestrovale/analytics/measurement_store.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"

namespace kestrovale {

/// The measurement consent's answers in the app's preferences. A write is
/// in the store at once (the next read sees it) and on disk later.
class PreferenceMeasurementStore final : public MeasurementStore
{
public:
    explicit PreferenceMeasurementStore(PreferenceStore &preferences) : m_preferences(preferences) {}

    bool contains(const QString &key) const override { return m_preferences.contains(key); }
    // An empty optional leaves "never answered" distinct from a stored false.
    std::optional<bool> readBool(const QString &key) const override { return m_preferences.getBool(key); }
    std::optional<QString> readText(const QString &key) const override { return m_preferences.getText(key); }
    std::optional<QStringList> readTextList(const QString &key) const override
    {
        return m_preferences.getTextList(key);
    }
    void writeBool(const QString &key, bool value) override
    {
        detach(m_preferences.setBool(key, value), QStringLiteral("measurement consent"));
    }
    void writeText(const QString &key, const QString &value) override
    {
        detach(m_preferences.setText(key, value), QStringLiteral("measurement consent"));
    }
    void writeTextList(const QString &key, const QStringList &value) override
    {
        detach(m_preferences.setTextList(key, value), QStringLiteral("measurement consent"));
    }
    void remove(const QString &key) override
    {
        detach(m_preferences.remove(key), QStringLiteral("measurement consent"));
    }

private:
    // Borrowed, not owned: the store must outlive this adapter, since every method reaches through
    // it.
    PreferenceStore &m_preferences;
};

} // namespace kestrovale
