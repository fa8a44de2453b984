// The icon contact sheet: every desk icon with its name at 24 and 16 pixels,
// the standard glyphs and the brand marks, in the light and the dark palette
// (docs/design/icons.png is a copy of the one this writes).

#include "kestrovale/design/brand/brand_glyphs.h"
#include "kestrovale/design/brand/kestrovale_nav_icon.h"
#include "kestrovale/design/icons/icon_path_table.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/desk/components/kestrovale_mark.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int columns = 8;
constexpr int cellWidth = 104;

QLabel *caption(const QString &text, const DeskColors &colors, QWidget *parent, double size = 10)
{
    auto *label = new QLabel(text, parent);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, size);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colors.text2));
    label->setPalette(palette);
    return label;
}

/// One icon at 24 and at 16 pixels over its name.
QWidget *iconCell(const QString &name, const DeskColors &colors, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    cell->setFixedWidth(cellWidth);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(4, 6, 4, 4);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(new DeskIcon(name, 24, cell), 0, Qt::AlignBottom);
    row->addWidget(new DeskIcon(name, 16, cell), 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(caption(name, colors, cell), 0, Qt::AlignHCenter);
    return cell;
}

QWidget *labelled(QWidget *shown, const QString &name, const DeskColors &colors, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(4, 6, 4, 4);
    column->setSpacing(4);
    shown->setParent(cell);
    column->addWidget(shown, 0, Qt::AlignHCenter | Qt::AlignBottom);
    column->addWidget(caption(name, colors, cell), 0, Qt::AlignHCenter);
    return cell;
}

std::unique_ptr<QWidget> buildSheet(const DeskColors &colors)
{
    auto root = std::make_unique<QWidget>();
    // The package theme for the nav icon's highlight; the window's ground stays the desk's.
    DeskThemeScope::install(root.get(), colors);
    installPackageColors(root.get(), colors.window);
    root->setAutoFillBackground(true);
    auto *page = new QVBoxLayout(root.get());
    page->setContentsMargins(16, 12, 16, 16);
    page->setSpacing(6);
    const QString title = colors.brightness == Brightness::dark ? u"Dark"_s : u"Light"_s;
    page->addWidget(caption(title + u" · desk icons at 24 and 16"_s, colors, root.get(), 12));

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    const QList<QString> names = deskIconNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        grid->addWidget(iconCell(names[i], colors, root.get()), static_cast<int>(i / columns),
                        static_cast<int>(i % columns));
    page->addLayout(grid);

    page->addWidget(caption(u"Standard glyphs at 18"_s, colors, root.get(), 12));
    auto *glyphs = new QHBoxLayout;
    for (const QStringView name : enumNamesOf(StandardGlyph{}).members) {
        const auto glyph = enumFromName<StandardGlyph>(name);
        glyphs->addWidget(labelled(new StandardGlyphIcon(*glyph, 18, colors.text), name.toString(), colors,
                                   root.get()));
    }
    glyphs->addStretch(1);
    page->addLayout(glyphs);

    page->addWidget(caption(u"Brand marks"_s, colors, root.get(), 12));
    auto *brands = new QHBoxLayout;
    brands->addWidget(labelled(new KestrovaleBrandGlyph(KestrovaleBrand::dropbox,
                                                        new DeskIcon(u"cloud"_s, 14)),
                               u"dropbox"_s, colors, root.get()));
    brands->addWidget(labelled(new KestrovaleBrandGlyph(KestrovaleBrand::googleDrive,
                                                        new DeskIcon(u"cloud"_s, 14)),
                               u"googleDrive"_s, colors, root.get()));
    brands->addWidget(labelled(new KestrovaleICloudGlyph(14, new DeskIcon(u"cloud"_s, 14)), u"iCloud"_s,
                               colors, root.get()));
    brands->addWidget(labelled(new KestrovaleSystemCloudGlyph, u"system cloud"_s, colors, root.get()));
    brands->addWidget(labelled(new KestrovaleNavIcon(StandardGlyph::close, {}, colors.text, u"Close"_s),
                               u"nav icon"_s, colors, root.get()));
    brands->addWidget(labelled(new KestrovaleMark(40), u"mark 40"_s, colors, root.get()));
    brands->addWidget(labelled(new Wordmark, u"word mark"_s, colors, root.get()));
    brands->addWidget(labelled(new Wordmark({.size = 24}), u"word mark 24"_s, colors, root.get()));
    brands->addStretch(1);
    page->addLayout(brands);
    root->adjustSize();
    return root;
}

QImage renderAtTwice(QWidget &root)
{
    const double ratio = 2.0;
    QImage image(root.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    root.render(&image);
    image.setDevicePixelRatio(1.0);
    return image;
}

TEST(IconSheet, ShowsEveryIconInBothPalettes)
{
    const auto light = buildSheet(DeskColors::light());
    const auto dark = buildSheet(DeskColors::dark());
    // Icons without a colour of their own take black in light and white in dark.
    const QList<DeskIcon *> lightIcons = light->findChildren<DeskIcon *>();
    const QList<DeskIcon *> darkIcons = dark->findChildren<DeskIcon *>();
    ASSERT_GE(lightIcons.size(), 2 * 113);
    EXPECT_EQ(lightIcons.first()->effectiveColor(), 0xFF000000u);
    EXPECT_EQ(darkIcons.first()->effectiveColor(), 0xFFFFFFFFu);
    for (DeskIcon *icon : lightIcons) {
        if (!deskIconTable().contains(icon->name()))
            continue;
        const QImage image = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << qPrintable(icon->name()) << " at " << icon->iconSize();
    }

    const QImage lightHalf = renderAtTwice(*light);
    const QImage darkHalf = renderAtTwice(*dark);
    QImage sheet(lightHalf.width() + darkHalf.width(), std::max(lightHalf.height(), darkHalf.height()),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, lightHalf);
    painter.drawImage(lightHalf.width(), 0, darkHalf);
    painter.end();
    EXPECT_EQ(sheet.pixel(4, 4), DeskColors::light().window);
    EXPECT_EQ(sheet.pixel(lightHalf.width() + 4, 4), DeskColors::dark().window);

    const QString folder = QStringLiteral(KESTROVALE_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(sheet.save(folder + u"/icons.png"_s));
}

} // namespace
