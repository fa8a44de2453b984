/*
 * Wraps a content widget so that local files dragged over it bring up a tinted frame and, once
 * dropped, go to m_onDrop. droppedFiles() judges the data both on entering and on dropping, while
 * setOver() switches the frame on and off.
 */
#include "kestrovale/library_view/library_drop_zone.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/library_view/keys.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

class DropOverlay final : public QWidget
{
public:
    explicit DropOverlay(QWidget *parent) : QWidget(parent)
    {
        // The overlay lies above the content and would otherwise take the mouse events meant for
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        QColor wash = QColor::fromRgba(colors.accent);
        wash.setAlphaF(0.06);
        painter.fillRect(rect(), wash);
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole line within
        // the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

LibraryDropZone::LibraryDropZone(QWidget *content, std::function<void(QList<ImportFile>)> onDrop,
                                 QWidget *parent)
    : QWidget(parent), m_content(content), m_onDrop(std::move(onDrop))
{
    setObjectName(library_keys::dropZone.toString());
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Not part of the layout, which would place it below the content instead of over it; setOver()
    // and resizeEvent() give it its geometry.
    m_overlay = new DropOverlay(this);
}

// Gives an empty list for null data or data without URLs. URLs that are not local files have no
// local path and are left out: two files and a web link give two entries.
QList<ImportFile> LibraryDropZone::droppedFiles(const QMimeData *mime)
{
    QList<ImportFile> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        // The name from the path's own rules, whichever separator it uses.
        files.append({.name = QFileInfo(path).fileName(), .path = path});
    }
    return files;
}

void LibraryDropZone::setOver(bool over)
{
    m_over = over;
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(over);
    if (over)
        m_overlay->raise();
}

void LibraryDropZone::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void LibraryDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setOver(true);
}

void LibraryDropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    setOver(false);
    QWidget::dragLeaveEvent(event);
}

void LibraryDropZone::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the frame has to be taken down here, and before the
    // callback, which may take a while.
    setOver(false);
    const QList<ImportFile> files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_onDrop)
        m_onDrop(files);
}

} // namespace kestrovale
