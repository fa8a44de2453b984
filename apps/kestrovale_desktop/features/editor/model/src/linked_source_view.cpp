#include "kestrovale/editor_model/linked_source_view.h"

namespace kestrovale {

const SourceProjection &LinkedSourceView::of(const QString &source)
{
    // The very same text (one shared buffer) answers at once, an equal one
    // by one comparison; only a changed text is projected again.
    const bool same = m_projection && source.constData() == m_source.constData()
        && source.size() == m_source.size();
    if (same)
        return *m_projection;
    if (m_projection && source == m_source) {
        m_source = source;
        return *m_projection;
    }
    m_source = source;
    m_projection = SourceProjection::of(source, SourceTextFormat::plain);
    ++m_built;
    return *m_projection;
}

QString LinkedSourceView::shown(const QString &source)
{
    return of(source).text();
}

QString LinkedSourceView::edited(const QString &source, const QString &editedShown)
{
    return of(source).sourceFor(editedShown);
}

qsizetype LinkedSourceView::shownOffsetOf(const QString &source, qsizetype sourceOffset)
{
    return of(source).projectionOffsetOf(sourceOffset);
}

qsizetype LinkedSourceView::sourceOffsetOf(const QString &source, qsizetype shownOffset)
{
    return of(source).sourceOffsetOf(shownOffset);
}

} // namespace kestrovale
