#pragma once

#include "kestrovale/design/formatted_text/text_editing_value.h"

#include <QStringView>

namespace kestrovale {

/// What one change of value did to the text: the old stretch [start, oldEnd)
/// became the new stretch [start, newEnd); all before and after is equal.
struct EditRegion {
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;

    /// The region of the change from `before` to `after`. A caret that lands
    /// after typed text over a selection (or after a deletion) says where the
    /// change was, which a common prefix cannot tell in repeated letters
    /// ("aa" to "aaa"); without such a hint the common prefix and suffix
    /// decide, never reaching past the old selection or composing start.
    static EditRegion of(const TextEditingValue &before, const TextEditingValue &after);

    /// True when the region accounts for the whole difference of the texts.
    bool explains(QStringView before, QStringView after) const;

    qsizetype shift() const { return newEnd - oldEnd; }
    friend bool operator==(const EditRegion &, const EditRegion &) = default;
};

/// The number of leading units the texts share.
qsizetype commonPrefixLength(QStringView a, QStringView b);
/// The number of trailing units the texts share, at most `limit`.
qsizetype commonSuffixLength(QStringView a, QStringView b, qsizetype limit);

} // namespace kestrovale
