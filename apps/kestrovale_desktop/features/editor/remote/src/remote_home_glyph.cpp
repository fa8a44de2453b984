/*
 * Picks an icon name for a script's home: a cloud home decides at once, otherwise lower-cased
 * label words do, monitor words before tablet words, with phone as the fallback.
 */
#include "kestrovale/editor_remote/remote_edit_model.h"

namespace kestrovale {

QString remoteHomeGlyph(const std::optional<ScriptHome> &home, const QString &label)
{
    if (home && home->kind == ScriptHomeKind::cloud)
        return QStringLiteral("cloud");
    const QString lower = label.toLower();
    if (lower.contains(u"mac") || lower.contains(u"desktop") || lower.contains(u"studio"))
        return QStringLiteral("monitor");
    if (lower.contains(u"pad") || lower.contains(u"tablet"))
        return QStringLiteral("tablet");
    return QStringLiteral("phone");
}

} // namespace kestrovale
