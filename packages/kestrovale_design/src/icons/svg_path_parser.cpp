#include "kestrovale/design/icons/svg_path_parser.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace kestrovale {

namespace {

bool isSeparator(QChar c)
{
    // SVG's white space (space, tab, line feed, form feed, carriage return) and the comma.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u',';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// How many numbers one repetition of a command takes.
int argumentCount(QChar command)
{
    switch (command.toUpper().unicode()) {
    case u'M':
    case u'L':
    case u'T':
        return 2;
    case u'H':
    case u'V':
        return 1;
    case u'C':
        return 6;
    case u'S':
    case u'Q':
        return 4;
    case u'A':
        return 7;
    case u'Z':
        return 0;
    }
    return -1;
}

class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    qsizetype position() const { return m_at; }
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_at]; }
    void advance() { ++m_at; }

    void skipSeparators()
    {
        while (!atEnd() && isSeparator(m_text[m_at]))
            ++m_at;
    }

    bool startsNumber() const
    {
        const QChar c = peek();
        return isDigit(c) || c == u'.' || c == u'-' || c == u'+';
    }

    /// A number as SVG writes it: sign, digits, fraction, exponent. A second "."
    /// or a sign ends it, so "-3.5-3.5" and ".5.5" are two numbers each.
    std::optional<double> number()
    {
        const qsizetype start = m_at;
        qsizetype at = m_at;
        if (at < m_text.size() && (m_text[at] == u'-' || m_text[at] == u'+'))
            ++at;
        qsizetype digits = 0;
        while (at < m_text.size() && isDigit(m_text[at]))
            ++at, ++digits;
        if (at < m_text.size() && m_text[at] == u'.') {
            ++at;
            while (at < m_text.size() && isDigit(m_text[at]))
                ++at, ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        if (at < m_text.size() && (m_text[at] == u'e' || m_text[at] == u'E')) {
            qsizetype exponent = at + 1;
            if (exponent < m_text.size() && (m_text[exponent] == u'-' || m_text[exponent] == u'+'))
                ++exponent;
            if (exponent < m_text.size() && isDigit(m_text[exponent])) {
                while (exponent < m_text.size() && isDigit(m_text[exponent]))
                    ++exponent;
                at = exponent;
            }
        }
        bool ok = false;
        const double value = m_text.sliced(start, at - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        m_at = at;
        return value;
    }

    /// An arc flag: one "0" or "1", which may touch what follows ("1014 0").
    std::optional<double> flag()
    {
        const QChar c = peek();
        if (c != u'0' && c != u'1')
            return std::nullopt;
        ++m_at;
        return c == u'1' ? 1.0 : 0.0;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

double angleBetween(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

/// Appends the elliptical arc from `from` to `to` as cubic Béziers: the centre and
/// the sweep come from the endpoint form, then each piece of at most a quarter
/// turn becomes one cubic with handles 4/3 · tan(θ/4) long.
void arcTo(QPainterPath &path, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc,
           bool sweep, QPointF to)
{
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (from.x() - to.x()) / 2;
    const double dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // Radii too small to reach the end point grow just enough to reach it.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double factor = denominator == 0 ? 0 : std::sqrt(std::max(0.0, numerator / denominator));
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2;

    const double ux = (x1 - cx1) / rx;
    const double uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx;
    const double vy = (-y1 - cy1) / ry;
    const double theta = angleBetween(1, 0, ux, uy);
    double delta = angleBetween(ux, uy, vx, vy);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;

    const int pieces = std::max(1,
                                static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / pieces;
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    const auto onEllipse = [&](double angle) {
        const double ex = rx * std::cos(angle);
        const double ey = ry * std::sin(angle);
        return QPointF(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
    };
    const auto derivative = [&](double angle) {
        const double ex = -rx * std::sin(angle);
        const double ey = ry * std::cos(angle);
        return QPointF(cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey);
    };
    double angle = theta;
    QPointF start = from;
    for (int piece = 0; piece < pieces; ++piece) {
        const double next = angle + step;
        // The last piece ends exactly on the given point, not on its rounded image.
        const QPointF end = piece == pieces - 1 ? to : onEllipse(next);
        path.cubicTo(start + handle * derivative(angle), end - handle * derivative(next), end);
        start = end;
        angle = next;
    }
}

} // namespace

namespace {

void appendPath(SvgPathParse &result, QStringView data);

} // namespace

SvgPathParse parseSvgPath(QStringView data)
{
    SvgPathParse result;
    appendPath(result, data);
    // Set last: on an empty path Qt would store the rule with a move to (0, 0).
    if (!result.path.isEmpty())
        result.path.setFillRule(Qt::WindingFill);
    return result;
}

namespace {

void appendPath(SvgPathParse &result, QStringView data)
{
    QPainterPath &path = result.path;
    Scanner scanner(data);

    QPointF current;
    QPointF subpathStart;
    QPointF lastControl; // the second control point of the last C/S, or the control of the last Q/T
    QChar previous;      // the command of the last segment, upper case
    bool closed = false; // after Z the next drawing command starts at the subpath's start

    scanner.skipSeparators();
    QChar command;
    while (!scanner.atEnd()) {
        const qsizetype commandAt = scanner.position();
        if (argumentCount(scanner.peek()) >= 0) {
            command = scanner.peek();
            scanner.advance();
        } else if (command.isNull() || !scanner.startsNumber() || command.toUpper() == u'Z') {
            // Numbers without a command, or an unknown letter.
            result.faultAt = commandAt;
            return;
        } else if (command == u'M') {
            command = u'L'; // the pairs after a move are lines
        } else if (command == u'm') {
            command = u'l';
        }
        if (previous.isNull() && command.toUpper() != u'M') {
            result.faultAt = commandAt; // path data must begin with a move
            return;
        }

        const QChar upper = command.toUpper();
        const bool relative = command.isLower();
        const int count = argumentCount(command);
        double arguments[7] = {};
        for (int i = 0; i < count; ++i) {
            scanner.skipSeparators();
            const qsizetype argumentAt = scanner.position();
            const bool isFlag = upper == u'A' && (i == 3 || i == 4);
            const std::optional<double> value = isFlag ? scanner.flag() : scanner.number();
            if (!value) {
                result.faultAt = argumentAt;
                return;
            }
            arguments[i] = *value;
        }
        scanner.skipSeparators();

        if (closed && upper != u'M') {
            path.moveTo(subpathStart);
            current = subpathStart;
        }
        closed = false;
        const QPointF origin = relative ? current : QPointF();
        const auto point = [&](int i) { return origin + QPointF(arguments[i], arguments[i + 1]); };

        switch (upper.unicode()) {
        case u'M':
            current = point(0);
            subpathStart = current;
            path.moveTo(current);
            break;
        case u'L':
            current = point(0);
            path.lineTo(current);
            break;
        case u'H':
            current.setX((relative ? current.x() : 0) + arguments[0]);
            path.lineTo(current);
            break;
        case u'V':
            current.setY((relative ? current.y() : 0) + arguments[0]);
            path.lineTo(current);
            break;
        case u'C': {
            const QPointF end = point(4);
            lastControl = point(2);
            path.cubicTo(point(0), lastControl, end);
            current = end;
            break;
        }
        case u'S': {
            const QPointF first = previous == u'C' || previous == u'S' ? 2 * current - lastControl : current;
            const QPointF end = point(2);
            lastControl = point(0);
            path.cubicTo(first, lastControl, end);
            current = end;
            break;
        }
        case u'Q': {
            lastControl = point(0);
            current = point(2);
            path.quadTo(lastControl, current);
            break;
        }
        case u'T': {
            lastControl = previous == u'Q' || previous == u'T' ? 2 * current - lastControl : current;
            current = point(0);
            path.quadTo(lastControl, current);
            break;
        }
        case u'A': {
            const QPointF end = point(5);
            arcTo(path, current, arguments[0], arguments[1], arguments[2], arguments[3] != 0,
                  arguments[4] != 0, end);
            current = end;
            break;
        }
        case u'Z':
            path.closeSubpath();
            current = subpathStart;
            closed = true;
            break;
        }
        previous = upper;
    }
}

} // namespace

} // namespace kestrovale
