#pragma once

#include "kestrovale/domain/script_format.h"
#include "kestrovale/domain/script_parts.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// The spoken text of a plain or Markdown source, with the source offset
/// every spoken unit came from: Markdown markup removed, line ends made line
/// feeds, runs of spaces and tabs made one space (cue-mark prefixes keep
/// theirs), lines trimmed and blank lines reduced to one paragraph break.
///
/// With the offsets, positions translate both ways and an edited spoken text
/// is written back into the source without disturbing the source outside the
/// edit (`sourceFor`).
///
/// Immutable; copies share their data. `format` is computed on first read
/// without locks: read it before handing a shared projection to another
/// thread, or hand over a projection of its own.
class SourceProjection
{
public:
    static SourceProjection of(const QString &source, SourceTextFormat format);

    const QString &source() const { return m_data->source; }
    /// The spoken projection.
    const QString &text() const { return m_data->text; }
    /// One source offset per unit of `text`, never decreasing.
    const QList<qsizetype> &sourceOffsets() const { return m_data->sourceOffsets; }
    SourceTextFormat sourceFormat() const { return m_data->sourceFormat; }

    /// Bold, italic and sections of a Markdown source placed on `text`; the
    /// empty format of `text` for a plain source.
    const ScriptFormat &format() const;

    /// The source text that carries the edit of `text` into `editedText`:
    /// outside the edited stretch the source keeps its markup, indentation
    /// and line ends; the inserted text goes in verbatim.
    QString sourceFor(const QString &editedText) const;

    /// The first index of `text` whose source offset is at or after the
    /// given one (an offset inside removed markup maps to the next unit that
    /// survived); the length of `text` when there is none.
    qsizetype projectionOffsetOf(qsizetype sourceOffset) const;
    /// The source offset of an index of `text` (negative counts as 0); the
    /// length of `source` at or past the end of `text`.
    qsizetype sourceOffsetOf(qsizetype index) const;

private:
    struct Data {
        QString source;
        QString text;
        QList<qsizetype> sourceOffsets;
        SourceTextFormat sourceFormat = SourceTextFormat::plain;
        mutable std::optional<ScriptFormat> format;
    };
    explicit SourceProjection(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

} // namespace kestrovale
