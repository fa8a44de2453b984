#include "kestrovale/design/brand/brand_glyphs.h"

#include "kestrovale/design/icons/standard_glyph.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

constexpr double plateSize = 14.0;
constexpr QRgb plateWhite = 0xFFFFFFFF;
constexpr QRgb cloudBlue = 0xFF007AFF;
const auto brandKeyPrefix = u"packages/kestrovale_design/assets/brand/";
const auto iCloudKey = u"packages/kestrovale_design/assets/brand/icloud.png";

int edgeOf(double size)
{
    return static_cast<int>(std::ceil(size));
}

/// A decoded logo drawn fitted and centred in its box, keeping its proportions.
class LogoPicture : public QWidget
{
public:
    LogoPicture(QImage image, QSizeF box) : m_image(std::move(image)), m_box(box) { setUp(); }
    LogoPicture(std::shared_ptr<QSvgRenderer> svg, QSizeF box) : m_svg(std::move(svg)), m_box(box)
    {
        setUp();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF natural = m_svg ? QSizeF(m_svg->defaultSize()) : QSizeF(m_image.size());
        const QSizeF fitted = natural.scaled(m_box, Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                            fitted);
        if (m_svg)
            m_svg->render(&painter, target);
        else
            painter.drawImage(target, m_image);
    }

private:
    void setUp()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(edgeOf(m_box.width()), edgeOf(m_box.height()));
    }

    QImage m_image;
    std::shared_ptr<QSvgRenderer> m_svg;
    QSizeF m_box;
};

QImage decodeBitmap(const QString &file)
{
    QImageReader reader(file);
    return reader.read();
}

/// Shows `shown` as the only content of `host`, sized to it; `hidden`, when
/// there is one, stays with the host out of sight.
void showOnly(QWidget *host, QWidget *shown, QWidget *hidden)
{
    if (hidden) {
        hidden->setParent(host);
        hidden->hide();
    }
    shown->setParent(host);
    shown->move(0, 0);
    shown->show();
    host->setFixedSize(shown->size().expandedTo(shown->sizeHint()));
}

} // namespace

KestrovaleGlyphPlate::KestrovaleGlyphPlate(double size, QWidget *child, QRgb color, QWidget *parent)
    : QWidget(parent), m_child(child), m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(edgeOf(size), edgeOf(size));
    if (m_child) {
        m_child->setParent(this);
        m_child->show();
        m_child->move((width() - m_child->width()) / 2, (height() - m_child->height()) / 2);
    }
}

void KestrovaleGlyphPlate::resizeEvent(QResizeEvent *)
{
    if (m_child) {
        const QSize child = m_child->size();
        m_child->move((width() - child.width()) / 2, (height() - child.height()) / 2);
    }
}

void KestrovaleGlyphPlate::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_color));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

KestrovaleBrandGlyph::KestrovaleBrandGlyph(KestrovaleBrand brand, QWidget *fallback, QWidget *parent,
                                           BrandGlyphSettings settings)
    : QWidget(parent), m_brand(brand), m_fallback(fallback)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The brand logos the bundle lists, read from its manifest once per bundle.
    QWidget *logo = nullptr;
    const QString key = brandBundleKey(brand);
    if (settings.bundle && key.startsWith(brandKeyPrefix) && settings.bundle->manifest().contains(key)) {
        const QString file = *settings.bundle->filePath(key);
        if (brandIsVector(brand)) {
            auto svg = std::make_shared<QSvgRenderer>(file);
            if (svg->isValid()) {
                const QSizeF natural = svg->defaultSize();
                logo = new LogoPicture(
                    std::move(svg),
                    natural.scaled(QSizeF(plateSize, plateSize), Qt::KeepAspectRatio).boundedTo(natural));
            }
        } else if (QImage image = decodeBitmap(file); !image.isNull()) {
            logo = new LogoPicture(std::move(image), QSizeF(plateSize, plateSize));
        }
    }
    if (logo) {
        m_plate = new KestrovaleGlyphPlate(plateSize, logo, plateWhite, this);
        showOnly(this, m_plate, m_fallback);
    } else if (m_fallback) {
        showOnly(this, m_fallback, nullptr);
    }
}

bool KestrovaleBrandGlyph::showsFallback() const
{
    return m_plate == nullptr;
}

KestrovaleICloudGlyph::KestrovaleICloudGlyph(double size, QWidget *fallback, QWidget *parent,
                                             BrandGlyphSettings settings)
    : QWidget(parent), m_fallback(fallback)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QImage image;
    if (settings.bundle)
        if (const auto file = settings.bundle->filePath(iCloudKey))
            image = decodeBitmap(*file);
    if (!image.isNull()) {
        // 10.64 of a 14 plate: the cloud keeps its margin at every plate size.
        const double box = size * 0.76;
        m_plate = new KestrovaleGlyphPlate(size, new LogoPicture(std::move(image), QSizeF(box, box)),
                                           cloudBlue, this);
        showOnly(this, m_plate, m_fallback);
    } else if (m_fallback) {
        showOnly(this, m_fallback, nullptr);
    }
}

bool KestrovaleICloudGlyph::showsFallback() const
{
    return m_plate == nullptr;
}

KestrovaleSystemCloudGlyph::KestrovaleSystemCloudGlyph(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_plate = new KestrovaleGlyphPlate(plateSize,
                                       new StandardGlyphIcon(StandardGlyph::cloudFilled, 11.2, cloudBlue),
                                       plateWhite, this);
    showOnly(this, m_plate, nullptr);
}

} // namespace kestrovale
