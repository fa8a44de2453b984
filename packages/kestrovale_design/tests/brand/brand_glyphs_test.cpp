#include "kestrovale/design/brand/asset_bundle.h"
#include "kestrovale/design/brand/brand_glyphs.h"
#include "kestrovale/design/brand/kestrovale_brand.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(KestrovaleBrand, DerivesItsPathsFromItsFile)
{
    EXPECT_EQ(brandFile(KestrovaleBrand::dropbox), u"dropbox.svg"_s);
    EXPECT_EQ(brandAssetPath(KestrovaleBrand::dropbox), u"assets/brand/dropbox.svg"_s);
    EXPECT_TRUE(brandIsVector(KestrovaleBrand::dropbox));
    EXPECT_EQ(brandBundleKey(KestrovaleBrand::dropbox),
              u"packages/kestrovale_design/assets/brand/dropbox.svg"_s);
    EXPECT_EQ(brandFile(KestrovaleBrand::googleDrive), u"googleDrive.png"_s);
    EXPECT_FALSE(brandIsVector(KestrovaleBrand::googleDrive));
    EXPECT_EQ(brandBundleKey(KestrovaleBrand::googleDrive),
              u"packages/kestrovale_design/assets/brand/googleDrive.png"_s);
}

TEST(AssetBundle, TheDesignPackageListsItsBrandAssets)
{
    const auto bundle = AssetBundle::designPackage();
    EXPECT_TRUE(bundle->manifest().contains(brandBundleKey(KestrovaleBrand::dropbox)));
    EXPECT_TRUE(bundle->manifest().contains(brandBundleKey(KestrovaleBrand::googleDrive)));
    EXPECT_TRUE(bundle->manifest().contains(u"packages/kestrovale_design/assets/brand/icloud.png"_s));
}

/// A bundle on disk holding only the files given, with the given bytes.
struct DiskBundle {
    QTemporaryDir folder;
    std::shared_ptr<const AssetBundle> bundle;

    explicit DiskBundle(const QList<std::pair<QString, QByteArray>> &files)
    {
        QDir(folder.path()).mkpath(u"brand"_s);
        for (const auto &[name, bytes] : files) {
            QFile file(folder.path() + u"/brand/"_s + name);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
        bundle = std::make_shared<const AssetBundle>(folder.path(), u"packages/kestrovale_design/assets/"_s);
    }
};

QByteArray resourceBytes(const QString &name)
{
    QFile file(u":/kestrovale_design/assets/brand/"_s + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(KestrovaleBrandGlyph, ShowsTheLogoOnAWhitePlate)
{
    for (const auto brand : {KestrovaleBrand::dropbox, KestrovaleBrand::googleDrive}) {
        auto *fallback = new QWidget;
        KestrovaleBrandGlyph glyph(brand, fallback);
        ASSERT_FALSE(glyph.showsFallback()) << qPrintable(enumName(brand));
        EXPECT_EQ(glyph.size(), QSize(14, 14));
        EXPECT_FALSE(fallback->isVisibleTo(&glyph));
        EXPECT_EQ(glyph.plate()->color(), 0xFFFFFFFFu);
        const QImage image = grabbed(glyph);
        EXPECT_EQ(image.pixel(7, 0), 0xFFFFFFFFu) << "the plate's edge";
        int logo = 0;
        for (int y = 2; y < 12; ++y)
            for (int x = 2; x < 12; ++x)
                logo += image.pixel(x, y) != 0xFFFFFFFFu;
        EXPECT_GT(logo, 20) << "the logo on the plate";
    }
}

TEST(KestrovaleBrandGlyph, ShowsTheFallbackWhenTheManifestLacksItsKey)
{
    DiskBundle disk({{u"googleDrive.png"_s, resourceBytes(u"googleDrive.png"_s)}});
    auto *fallback = new QWidget;
    fallback->setFixedSize(16, 16);
    KestrovaleBrandGlyph dropbox(KestrovaleBrand::dropbox, fallback, nullptr, {.bundle = disk.bundle});
    EXPECT_TRUE(dropbox.showsFallback());
    EXPECT_EQ(dropbox.fallback(), fallback);
    EXPECT_TRUE(fallback->isVisibleTo(&dropbox));
    EXPECT_EQ(dropbox.size(), QSize(16, 16));

    KestrovaleBrandGlyph drive(KestrovaleBrand::googleDrive, new QWidget, nullptr, {.bundle = disk.bundle});
    EXPECT_FALSE(drive.showsFallback());
    EXPECT_EQ(disk.bundle->manifestReads(), 1) << "one manifest read for every glyph of the bundle";
}

TEST(KestrovaleBrandGlyph, ShowsTheFallbackWhenAListedLogoDoesNotDecode)
{
    DiskBundle disk({{u"dropbox.svg"_s, "<svg not really"}, {u"googleDrive.png"_s, "not a png"}});
    EXPECT_TRUE(KestrovaleBrandGlyph(KestrovaleBrand::dropbox, new QWidget, nullptr, {.bundle = disk.bundle})
                    .showsFallback());
    EXPECT_TRUE(KestrovaleBrandGlyph(KestrovaleBrand::googleDrive, new QWidget, nullptr,
                                     {.bundle = disk.bundle})
                    .showsFallback());
}

TEST(KestrovaleBrandGlyph, AnUnreadableManifestShowsTheFallback)
{
    const auto missing = std::make_shared<const AssetBundle>(u"/nonexistent/assets"_s,
                                                             u"packages/kestrovale_design/assets/"_s);
    EXPECT_TRUE(missing->manifest().isEmpty());
    EXPECT_TRUE(KestrovaleBrandGlyph(KestrovaleBrand::dropbox, new QWidget, nullptr, {.bundle = missing})
                    .showsFallback());
}

TEST(KestrovaleGlyphPlate, IsARoundedBoxWithItsChildCentred)
{
    auto *child = new QWidget;
    child->setFixedSize(6, 6);
    KestrovaleGlyphPlate plate(14, child, 0xFF007AFF);
    EXPECT_EQ(plate.size(), QSize(14, 14));
    EXPECT_EQ(child->geometry(), QRect(4, 4, 6, 6));
    const QImage image = grabbed(plate);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is rounded off";
    EXPECT_EQ(image.pixel(7, 1), 0xFF007AFFu);
    EXPECT_EQ(image.pixel(1, 7), 0xFF007AFFu);
}

TEST(KestrovaleICloudGlyph, ShowsTheBitmapOnABluePlateOrItsFallback)
{
    KestrovaleICloudGlyph shown(14, new QWidget);
    ASSERT_FALSE(shown.showsFallback());
    EXPECT_EQ(shown.plate()->color(), 0xFF007AFFu);
    const QImage image = grabbed(shown);
    EXPECT_EQ(image.pixel(7, 0), 0xFF007AFFu);
    EXPECT_EQ(qRed(image.pixel(7, 8)), 255) << "the white cloud in the middle";

    DiskBundle empty({});
    EXPECT_TRUE(KestrovaleICloudGlyph(14, new QWidget, nullptr, {.bundle = empty.bundle}).showsFallback());
}

TEST(KestrovaleSystemCloudGlyph, DrawsTheBlueCloudOnAWhitePlate)
{
    KestrovaleSystemCloudGlyph glyph;
    EXPECT_EQ(glyph.size(), QSize(14, 14));
    EXPECT_EQ(glyph.plate()->color(), 0xFFFFFFFFu);
    const QImage image = grabbed(glyph);
    EXPECT_EQ(image.pixel(7, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(7, 9), 0xFF007AFFu);
}

} // namespace
