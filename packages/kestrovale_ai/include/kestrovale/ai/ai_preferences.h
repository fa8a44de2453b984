#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// How the consents and choices reach the preference store: getters and
/// setters handed in at construction, so that they hold no store of their
/// own. The app adapts the engine's `PreferenceStore`; tests keep the
/// values in memory (`MemoryAiPreferences`). A getter answers none for a
/// missing key; a setter changes the value at once (the write to disk is
/// the adapter's business).
struct AiPreferences {
    std::function<std::optional<bool>(const QString &key)> flag;
    std::function<void(const QString &key, bool value)> setFlag;
    std::function<std::optional<QString>(const QString &key)> text;
    /// None removes the key.
    std::function<void(const QString &key, std::optional<QString> value)> setText;
};

} // namespace kestrovale
