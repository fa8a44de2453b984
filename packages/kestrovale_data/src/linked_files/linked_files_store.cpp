#include "kestrovale/data/linked_files_store.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The name without its last extension, and the extension with its dot
/// (empty when there is none or the dot is the first character).
std::pair<QString, QString> splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

std::optional<QString> linkedFileRefIdOf(QStringView scriptId)
{
    if (!scriptId.startsWith(u"file_") || scriptId.size() == 5)
        return std::nullopt;
    return scriptId.mid(5).toString();
}

bool isConflictedCopyName(const QString &displayName, const QString &resolvedName)
{
    if (displayName == resolvedName)
        return false;
    const auto [stem, extension] = splitExtension(displayName);
    const auto [resolvedStem, resolvedExtension] = splitExtension(resolvedName);
    if (extension.compare(resolvedExtension, Qt::CaseInsensitive) != 0 || !resolvedStem.startsWith(stem)
        || resolvedStem.size() == stem.size())
        return false;
    const QString added = resolvedStem.mid(stem.size());
    // Dropbox: " (… conflicted copy …)".
    static const QRegularExpression dropbox(u"^ \\([^()]*conflicted copy[^()]*\\)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // OneDrive: "-" and the computer's name.
    static const QRegularExpression oneDrive(u"^-[A-Za-z0-9][A-Za-z0-9_-]{0,62}$"_s);
    return dropbox.match(added).hasMatch() || oneDrive.match(added).hasMatch();
}

} // namespace kestrovale
