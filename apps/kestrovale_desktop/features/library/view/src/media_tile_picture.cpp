#include "media_tile_picture.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace kestrovale {

namespace {

/// Qt's blur radius reaches about two sigmas.
constexpr double blurRadius = 2 * mediaTileBlurSigma;

} // namespace

QImage mediaTileCover(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    // The blur fades the edges towards transparent: blur a copy that
    // reaches past the tile by the blur's reach and keep the middle.
    const int margin = int(blurRadius);
    const QSize padded = size + QSize(2 * margin, 2 * margin);
    const QImage covering = picture.scaled(padded, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped = covering.copy((covering.width() - padded.width()) / 2,
                                         (covering.height() - padded.height()) / 2, padded.width(),
                                         padded.height());

    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(cropped));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(blurRadius);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);

    QImage cover(size, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::black);
    QPainter painter(&cover);
    scene.render(&painter, QRectF(0, 0, size.width(), size.height()),
                 QRectF(margin, margin, size.width(), size.height()));
    painter.fillRect(QRect(QPoint(0, 0), size), QColor(0, 0, 0, 89));
    painter.end();
    return cover;
}

QRectF mediaTileFitted(QSizeF image, const QRectF &box)
{
    if (image.isEmpty() || box.isEmpty())
        return {};
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF fitted = image * scale;
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

} // namespace kestrovale
