#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// What the rename dialog remembers around a name suggestion, apart from the
/// field that shows the text: the name the named thing had when last seen
/// (the stored name), and the field's text when a suggestion was asked for.
/// A name the user typed is never overwritten by a name arriving later.
class RenameSuggestionState
{
public:
    explicit RenameSuggestionState(QString currentName) : m_stored(std::move(currentName)) {}

    const QString &storedName() const { return m_stored; }

    /// The named thing is now called `current`: the text the field takes, or
    /// none to keep `fieldText`. The field follows only while it still shows
    /// the stored name; either way `current` becomes the stored name.
    std::optional<QString> nameChanged(const QString &current, const QString &fieldText);

    /// A suggestion is asked for while the field holds `fieldText`.
    void asking(const QString &fieldText) { m_beforeAsking = fieldText; }

    /// The user interrupted the running suggestion: the text the field takes.
    /// What it held before asking (else `fieldText`) comes back when it is a
    /// name of the user's own, neither blank nor the stored name; otherwise
    /// the field is emptied for the user to type a name of their own.
    QString interrupted(const QString &fieldText);

private:
    QString m_stored;
    std::optional<QString> m_beforeAsking;
};

} // namespace kestrovale
