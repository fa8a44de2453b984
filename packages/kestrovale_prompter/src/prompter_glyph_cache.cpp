#include "kestrovale/prompter/prompter_glyph_cache.h"

#include <QByteArray>
#include <QtGlobal>

namespace kestrovale {

void cacheLargePrompterGlyphs()
{
    if (qEnvironmentVariableIsEmpty("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", QByteArray::number(prompterCachedGlyphPixels));
}

} // namespace kestrovale
