#include "kestrovale/design/notices/notice_lifetime.h"

#include <algorithm>

namespace kestrovale {

std::chrono::milliseconds noticeLifetimeFor(QStringView text, bool hasAction)
{
    qint64 weight = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        weight += codePoint >= 0x2E80 && codePoint <= 0xFFEF ? 3 : 1;
    }
    const qint64 lifetime = std::clamp<qint64>(2000 + 60 * weight, 4000, 12000);
    return std::chrono::milliseconds(lifetime + (hasAction ? 2000 : 0));
}

} // namespace kestrovale
