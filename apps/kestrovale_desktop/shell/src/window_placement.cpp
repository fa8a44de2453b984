/*
 * Turns a window's place into one line of text and back, and fits a stored place onto a list of
 * displays. A record holds left, top, width and height, then "max" as a fifth field when the
 * window was maximized. A malformed record and a saved corner that lies on no display both end in
 * an empty optional.
 */
#include "kestrovale/shell/window_placement.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double probeSide = 100;

// The shortest text that reads back to the same double; whole numbers keep
// a ".0" so that the record always reads as decimals ("1280.0").
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const bool whole = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.isDigit() || c == u'-'; });
    // Text with a point or an exponent is left alone: 1280 becomes "1280.0", while 0.5 stays
    // "0.5".
    if (whole)
        text += u".0"_s;
    return text;
}

} // namespace

QString WindowPlacement::encode() const
{
    QStringList fields{shortestDecimal(bounds.left()), shortestDecimal(bounds.top()),
                       shortestDecimal(bounds.width()), shortestDecimal(bounds.height())};
    if (maximized)
        fields.append(u"max"_s);
    return fields.join(u',');
}

std::optional<WindowPlacement> WindowPlacement::decode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QStringList fields = text->split(u',');
    if (fields.size() < 4)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = fields[i].toDouble(&ok);
        // Number parsing also takes "inf" and "nan", which would pass as numbers without the
        // finite check.
        if (!ok || !std::isfinite(numbers[i]))
            return std::nullopt;
    }
    if (!(numbers[2] > 0) || !(numbers[3] > 0))
        return std::nullopt;
    return WindowPlacement{.bounds = QRectF(numbers[0], numbers[1], numbers[2], numbers[3]),
                           .maximized = fields.size() > 4 && fields[4] == u"max"};
}

std::optional<QRectF> restoredBounds(const std::optional<WindowPlacement> &placement,
                                     const QList<QRectF> &displays)
{
    if (!placement)
        return std::nullopt;
    const QPointF corner = placement->bounds.topLeft();
    const QRectF probe(corner, QSizeF(probeSide, probeSide));
    // The first display in list order that the square at the saved corner overlaps is taken. A
    // corner at x = -100 misses a display starting at 0, as the square ends exactly at its edge.
    for (const QRectF &display : displays) {
        const QRectF overlap = probe.intersected(display);
        if (!(overlap.width() > 0 && overlap.height() > 0))
            continue;
        // The minimum wins over the display's size. On a 1920 by 1080 display at 0,0, a saved 1280
        // by 800 at 1500,200 keeps its size if the minimums are no larger; left becomes min(1500,
        // 640) = 640 and top stays 200, under its limit of 280.
        const double width = std::max(WindowPlacement::minimumWidth,
                                      std::min(placement->bounds.width(), display.width()));
        const double height = std::max(WindowPlacement::minimumHeight,
                                       std::min(placement->bounds.height(), display.height()));
        // Back from the right and bottom first, then from the left and top,
        // so that on a display smaller than the window its corner stays on it.
        const double left = std::max(display.left(),
                                     std::min(corner.x(), display.left() + display.width() - width));
        const double top = std::max(display.top(),
                                    std::min(corner.y(), display.top() + display.height() - height));
        return QRectF(left, top, width, height);
    }
    return std::nullopt;
}

QList<QRectF> desktopDisplayRects()
{
    QList<QRectF> displays;
    for (const QScreen *screen : QGuiApplication::screens())
        displays.append(QRectF(screen->availableGeometry()));
    return displays;
}

} // namespace kestrovale
