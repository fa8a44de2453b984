#include "bracket_width_cache.h"

#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QThread>

namespace kestrovale {
namespace {

struct BracketKey {
    QString font; ///< everything of the style that lays the glyph out
    qreal textScale = 1.0;
    friend bool operator==(const BracketKey &, const BracketKey &) = default;
};

size_t qHash(const BracketKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.font, key.textScale);
}

// One cache for every controller; styles and text scales are few, so the
// bound only stops a pathological caller from growing it without end.
// Touched only from the UI thread, like the fonts it measures for.
QHash<BracketKey, qreal> &bracketWidths()
{
    static QHash<BracketKey, qreal> cache;
    return cache;
}

qreal measureBracket(QFont font, qreal textScale)
{
    qreal factor = 1.0;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * textScale);
    else
        factor = textScale; // pixel-sized fonts have integral sizes: scale the width instead
    return QFontMetricsF(font).horizontalAdvance(QStringLiteral("[")) * factor;
}

} // namespace

qsizetype bracketWidthCacheSize()
{
    return bracketWidths().size();
}

void clearBracketWidthCache()
{
    bracketWidths().clear();
}

qreal FormattedTextController::bracketWidth(const QTextCharFormat &style, qreal textScale)
{
    Q_ASSERT(!QCoreApplication::instance()
             || QThread::currentThread() == QCoreApplication::instance()->thread());
    const QFont font = style.font();
    const BracketKey key{font.key(), textScale};
    QHash<BracketKey, qreal> &cache = bracketWidths();
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() > kBracketWidthCacheLimit)
        cache.clear();
    const qreal width = measureBracket(font, textScale);
    cache.insert(key, width);
    return width;
}

} // namespace kestrovale
