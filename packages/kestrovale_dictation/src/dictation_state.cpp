/*
 * Builds a new state by laying optional changes over a copy of the old one, and tells whether a
 * text differs from the script's stored form.
 */
#include "kestrovale/dictation/dictation_state.h"

namespace kestrovale {

namespace {

// An empty change keeps the optional field's old value; it does not clear it.
template <typename T>
void apply(std::optional<T> &field, const std::optional<Replace<T>> &change)
{
    if (change)
        field = change->value;
}

template <typename T>
void apply(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

} // namespace

DictationState DictationState::copyWith(const DictationStateChanges &changes) const
{
    DictationState next = *this;
    apply(next.loading, changes.loading);
    apply(next.script, changes.script);
    apply(next.heldBy, changes.heldBy);
    apply(next.lastHolder, changes.lastHolder);
    apply(next.stale, changes.stale);
    apply(next.onDisk, changes.onDisk);
    apply(next.writeFailed, changes.writeFailed);
    apply(next.wrote, changes.wrote);
    apply(next.busy, changes.busy);
    return next;
}

// Without a script this is false, whatever the text.
bool DictationState::unsaved(const QString &text) const
{
    return script && text != dictationStoredText(*script);
}

} // namespace kestrovale
