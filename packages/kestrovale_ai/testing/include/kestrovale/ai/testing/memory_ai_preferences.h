#pragma once

#include "kestrovale/ai/ai_preferences.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace kestrovale::testing {

/// Preferences in memory for the consents and choices, with every write
/// kept in order, so that a test can tell a key written false from a key
/// removed. As the real store does, a getter answers none for a value of
/// the other type.
class MemoryAiPreferences
{
public:
    using Value = std::variant<bool, QString>;
    struct Write {
        QString key;
        /// None: the key was removed.
        std::optional<Value> value;
        friend bool operator==(const Write &, const Write &) = default;
    };

    /// Getters and setters over this object, which must outlive them.
    AiPreferences access();

    /// Stores a value as an earlier run would have left it; not a write.
    void seed(const QString &key, Value value);
    std::optional<Value> value(const QString &key) const;
    bool contains(const QString &key) const { return m_values.contains(key); }
    const QList<Write> &writes() const { return m_writes; }

private:
    void write(const QString &key, std::optional<Value> value);

    QMap<QString, Value> m_values;
    QList<Write> m_writes;
};

} // namespace kestrovale::testing
