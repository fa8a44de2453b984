#pragma once

#include "kestrovale/library_model/file_import.h"

#include <QList>
#include <QWidget>

#include <functional>

class QMimeData;

namespace kestrovale {

/// Laid over the main window's content: while files are dragged over it, an
/// accent wash (6 %) with a 2-pixel accent border covers the content; a drop
/// hands the dropped local files, in order, each with its name (the last
/// part of its path) and its path. It takes files only: dragged cards are
/// left to the cards and the rail.
class LibraryDropZone final : public QWidget
{
    Q_OBJECT

public:
    LibraryDropZone(QWidget *content, std::function<void(QList<ImportFile>)> onDrop,
                    QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    /// True while files are dragged over it.
    bool isDraggedOver() const { return m_over; }
    /// The files a drop of `mime` hands on: local files with a path.
    static QList<ImportFile> droppedFiles(const QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setOver(bool over);

    QWidget *m_content;
    QWidget *m_overlay;
    std::function<void(QList<ImportFile>)> m_onDrop;
    bool m_over = false;
};

} // namespace kestrovale
