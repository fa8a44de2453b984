// Our path parser and painter held against QtSvg: every drawing of the table,
// rendered from its SVG file by QtSvg and by DeskIcon, gives the same pixels
// within anti-aliasing.

#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int edge = 48;

QImage transparentImage()
{
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage fromQtSvg(const QString &name)
{
    QSvgRenderer renderer(QStringLiteral(KESTROVALE_DESK_ICONS_DIR) + u"/svg/"_s + name + u".svg"_s);
    QImage image = transparentImage();
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, edge, edge));
    return image;
}

QImage fromDeskIcon(const QString &name)
{
    DeskIcon icon({.name = name, .size = edge, .color = 0xFF000000});
    QImage image = transparentImage();
    icon.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(DeskIconAgainstQtSvg, EveryDrawingMatchesItsSvgFile)
{
    for (const QString &name : deskIconNames()) {
        const QImage ours = fromDeskIcon(name);
        const QImage theirs = fromQtSvg(name);
        int ink = 0;
        int differing = 0;
        int worst = 0;
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                const int a = qAlpha(ours.pixel(x, y));
                const int b = qAlpha(theirs.pixel(x, y));
                ink += b > 127;
                const int difference = std::abs(a - b);
                worst = std::max(worst, difference);
                differing += difference > 48;
            }
        EXPECT_GT(ink, 20) << qPrintable(name) << ": QtSvg drew nearly nothing";
        EXPECT_LE(differing, 4) << qPrintable(name) << ": worst difference " << worst;
        EXPECT_LE(worst, 128) << qPrintable(name);
    }
}

} // namespace
