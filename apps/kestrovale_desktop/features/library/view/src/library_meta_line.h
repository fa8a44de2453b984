#pragma once

#include "kestrovale/library_model/library_meta_line.h"

#include <QWidget>

namespace kestrovale {

/// The status pill under a page's heading: the source's glyph, a dot
/// (green while reachable) and one line saying where the texts are.
class LibraryMetaPill final : public QWidget
{
public:
    explicit LibraryMetaPill(QWidget *parent = nullptr);
    void setLine(const LibrarySource &source, const LibraryMetaLine &line);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LibrarySource m_source;
    LibraryMetaLine m_line;
};

} // namespace kestrovale
