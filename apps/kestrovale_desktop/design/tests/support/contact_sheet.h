#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace kestrovale::testing {

/// The widget drawn with its children at `ratio` device pixels per logical pixel.
inline QImage renderAt(QWidget *widget, double ratio)
{
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

/// The two halves of a contact sheet (light, dark) side by side, pixel for pixel.
inline QImage sideBySide(QImage left, QImage right)
{
    left.setDevicePixelRatio(1.0);
    right.setDevicePixelRatio(1.0);
    QImage sheet(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    painter.end();
    return sheet;
}

} // namespace kestrovale::testing
