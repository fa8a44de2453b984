// The scale-and-fade effect draws a widget shrunk about its own centre, at
// one and at two device pixels per unit.

#include "kestrovale/design/painting/scale_opacity_effect.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

class Solid : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0xFF0A84FF)); }
};

TEST(ScaleOpacityEffect, ShrinksAboutTheCentreAtAnyPixelDensity)
{
    for (const double ratio : {1.0, 2.0}) {
        QWidget root;
        root.resize(200, 200);
        root.setAutoFillBackground(true);
        root.setPalette(QPalette(Qt::white));
        auto *child = new Solid(&root);
        child->setGeometry(60, 40, 80, 100);
        auto *effect = new ScaleOpacityEffect;
        child->setGraphicsEffect(effect);
        effect->setScale(0.5);
        root.show();

        QImage image(root.size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        root.render(&image);
        auto at = [&](int x, int y) { return image.pixel(int(x * ratio), int(y * ratio)); };
        EXPECT_EQ(at(100, 90), 0xFF0A84FFu) << "the centre stays " << ratio;
        EXPECT_EQ(at(62, 42), 0xFFFFFFFFu) << "the corners move in " << ratio;
        EXPECT_EQ(at(81, 66), 0xFF0A84FFu) << "a quarter in from the corner " << ratio;
        EXPECT_EQ(at(78, 90), 0xFFFFFFFFu) << ratio;

        effect->setScale(1.0);
        effect->setOpacity(0.0);
        image.fill(Qt::white);
        root.render(&image);
        EXPECT_EQ(at(100, 90), 0xFFFFFFFFu) << "fully faded " << ratio;
    }
}

} // namespace
