#pragma once

#include "kestrovale/ai/diff_words.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// A proposed edit shown in place of one block's body: `before` is the
/// text of the body that the edit replaces, `after` what it proposes.
struct EditPreview {
    quint64 serial = 0;
    QString before;
    QString after;

    friend bool operator==(const EditPreview &, const EditPreview &) = default;

    /// What the block shows: its body before the first occurrence of
    /// `before`, the word difference of the edit, the body after it (the
    /// surrounding text as equal spans). None when `before` is no longer in
    /// the body: the block then shows its normal field.
    std::optional<QList<ScriptDiffSpan>> spansIn(const QString &body) const;
};

} // namespace kestrovale
