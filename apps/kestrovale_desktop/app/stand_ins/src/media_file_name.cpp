#include "kestrovale/stand_ins/media_file_name.h"

namespace kestrovale {

namespace {

/// Extensions longer than this are cut with the rest of the name.
constexpr qsizetype keptExtensionLimit = 16;

bool isKept(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'_' || c == u'-';
}

/// Where the extension starts (its dot), or the name's length.
qsizetype extensionAt(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || name.size() - dot > keptExtensionLimit)
        return name.size();
    return dot;
}

/// The stem cut so that stem, suffix and extension fit the limit. Every
/// character is ASCII by now, so a character is a byte.
QString fitted(QString stem, const QString &suffix, const QString &extension)
{
    const qsizetype room = mediaFileNameLimit - suffix.size() - extension.size();
    if (stem.size() > room)
        stem.truncate(qMax<qsizetype>(room, 1));
    return stem + suffix + extension;
}

} // namespace

std::optional<QString> mediaFileName(QStringView name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    // By code point: a character outside the BMP is one "_", not two.
    for (const char32_t c : name.toUcs4())
        cleaned.append(isKept(c) ? QChar(char16_t(c)) : QChar(u'_'));
    qsizetype dots = 0;
    while (dots < cleaned.size() && cleaned.at(dots) == u'.')
        ++dots;
    cleaned.remove(0, dots);
    if (cleaned.isEmpty())
        return std::nullopt;
    const qsizetype at = extensionAt(cleaned);
    return fitted(cleaned.left(at), {}, cleaned.mid(at));
}

QString numberedMediaFileName(const QString &name, int number)
{
    const qsizetype at = extensionAt(name);
    return fitted(name.left(at), u"-"_qs + QString::number(number), name.mid(at));
}

} // namespace kestrovale
