#include "media_stem.h"

namespace kestrovale {

QStringView mediaStem(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace kestrovale
