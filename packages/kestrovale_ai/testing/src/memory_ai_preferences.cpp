/*
 * Backs the `AiPreferences` callbacks with a map and a log of writes. Both setters go through
 * `write`, which updates the map and the log together, while the getters read through `value` and
 * filter by the stored type.
 */
#include "kestrovale/ai/testing/memory_ai_preferences.h"

namespace kestrovale::testing {

AiPreferences MemoryAiPreferences::access()
{
    return AiPreferences{
        .flag = [this](const QString &key) -> std::optional<bool> {
            const auto stored = value(key);
            if (stored && std::holds_alternative<bool>(*stored))
                return std::get<bool>(*stored);
            return std::nullopt;
        },
        .setFlag = [this](const QString &key, bool flag) { write(key, Value(flag)); },
        .text = [this](const QString &key) -> std::optional<QString> {
            const auto stored = value(key);
            if (stored && std::holds_alternative<QString>(*stored))
                return std::get<QString>(*stored);
            return std::nullopt;
        },
        .setText =
            [this](const QString &key, std::optional<QString> text) {
                // An empty text removes the key instead of storing an empty value, and the log
                // shows it as a write without a value.
                write(key, text ? std::optional<Value>(*text) : std::nullopt);
            },
    };
}

void MemoryAiPreferences::seed(const QString &key, Value value)
{
    m_values.insert(key, std::move(value));
}

std::optional<MemoryAiPreferences::Value> MemoryAiPreferences::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return std::nullopt;
    return *found;
}

void MemoryAiPreferences::write(const QString &key, std::optional<Value> value)
{
    if (value)
        m_values.insert(key, *value);
    else
        m_values.remove(key);
    // Logged last because `value` is moved from here. Removing a key that was not stored is logged
    // as well.
    m_writes.append(Write{key, std::move(value)});
}

} // namespace kestrovale::testing
