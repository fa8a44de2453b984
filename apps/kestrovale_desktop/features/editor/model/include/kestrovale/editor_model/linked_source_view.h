#pragma once

#include "kestrovale/domain/source_projection.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// A linked file's own text as the editor shows it, and back: the shown
/// text is the source tidied as plain text (line ends, runs of blanks and
/// blank lines made one, lines trimmed; Markdown markup stays visible), an
/// edited shown text goes back into the source without disturbing it
/// outside the edit, and offsets map both ways. One per screen; it keeps
/// the projection of the last source it was asked about, since it is asked
/// at every build and every keystroke.
class LinkedSourceView
{
public:
    QString shown(const QString &source);
    /// The source that carries `editedShown`.
    QString edited(const QString &source, const QString &editedShown);
    /// The first shown position whose source offset is at or after `sourceOffset`.
    qsizetype shownOffsetOf(const QString &source, qsizetype sourceOffset);
    /// The source offset of a shown position (negative counts as 0; the
    /// source's length at or past the end).
    qsizetype sourceOffsetOf(const QString &source, qsizetype shownOffset);

    /// How many projections were built, for the cache's tests.
    int projectionsBuilt() const { return m_built; }

private:
    const SourceProjection &of(const QString &source);

    QString m_source;
    std::optional<SourceProjection> m_projection;
    int m_built = 0;
};

} // namespace kestrovale
