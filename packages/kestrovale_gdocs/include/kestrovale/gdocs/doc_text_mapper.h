#pragma once

#include <QString>

namespace kestrovale {

/// A Google document's plain-text export as script text: every non-blank
/// line a paragraph of its own (trailing white space dropped, leading kept),
/// whatever line ends the export uses, without the leading byte-order mark.
struct DocTextMapper {
    static QString toScriptText(const QString &exported);
};

} // namespace kestrovale
