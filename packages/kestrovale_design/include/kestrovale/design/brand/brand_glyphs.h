#pragma once

#include "kestrovale/design/brand/asset_bundle.h"
#include "kestrovale/design/brand/kestrovale_brand.h"

#include <QRgb>
#include <QWidget>

#include <memory>

namespace kestrovale {

/// A small rounded plate (corners of radius 4) in `color` with `child` centred on
/// it: the ground of the cloud services' logos.
class KestrovaleGlyphPlate : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 4.0;

    /// Takes `child` over; every use passes a size of 14.
    KestrovaleGlyphPlate(double size, QWidget *child, QRgb color, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    QRgb color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
    QRgb m_color;
};

/// Where a brand glyph finds its logos: the design package's assets unless a test
/// hands in another bundle.
struct BrandGlyphSettings {
    std::shared_ptr<const AssetBundle> bundle = AssetBundle::designPackage();
};

/// The logo of an outside cloud service on a white plate, or `fallback` (as a rule
/// a desk icon) when the bundle does not list the logo or it cannot be drawn.
class KestrovaleBrandGlyph : public QWidget
{
    Q_OBJECT

public:
    /// Takes `fallback` over.
    KestrovaleBrandGlyph(KestrovaleBrand brand, QWidget *fallback, QWidget *parent = nullptr,
                         BrandGlyphSettings settings = {});

    KestrovaleBrand brand() const { return m_brand; }
    /// Whether the fallback is what shows.
    bool showsFallback() const;
    QWidget *fallback() const { return m_fallback; }
    /// The plate with the logo, or null when the fallback shows.
    KestrovaleGlyphPlate *plate() const { return m_plate; }

private:
    KestrovaleBrand m_brand;
    QWidget *m_fallback;
    KestrovaleGlyphPlate *m_plate = nullptr;
};

/// The iCloud bitmap on a plate in 0xFF007AFF, or `fallback` when the bitmap is
/// missing or does not decode.
class KestrovaleICloudGlyph : public QWidget
{
    Q_OBJECT

public:
    KestrovaleICloudGlyph(double size, QWidget *fallback, QWidget *parent = nullptr,
                          BrandGlyphSettings settings = {});

    bool showsFallback() const;
    KestrovaleGlyphPlate *plate() const { return m_plate; }

private:
    QWidget *m_fallback;
    KestrovaleGlyphPlate *m_plate = nullptr;
};

/// The system's cloud: the filled-cloud glyph at 11.2 in 0xFF007AFF on a white plate.
class KestrovaleSystemCloudGlyph : public QWidget
{
    Q_OBJECT

public:
    explicit KestrovaleSystemCloudGlyph(QWidget *parent = nullptr);

    KestrovaleGlyphPlate *plate() const { return m_plate; }

private:
    KestrovaleGlyphPlate *m_plate;
};

} // namespace kestrovale
