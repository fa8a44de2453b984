#include "kestrovale/files/windows_paths.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {
namespace {

bool isAsciiLetter(QChar unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

/// The environment's value of a name, compared without case; none when
/// unset or blank.
std::optional<QString> variable(const QHash<QString, QString> &environment, QStringView name)
{
    for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry) {
        if (entry.key().compare(name, Qt::CaseInsensitive) == 0 && !isBlankText(entry.value()))
            return entry.value();
    }
    return std::nullopt;
}

void addIdentity(QStringList &roots, const std::optional<QString> &path)
{
    if (!path)
        return;
    if (const auto identity = windowsPathIdentity(*path))
        roots.append(*identity);
}

} // namespace

std::optional<QString> windowsPathIdentity(QStringView path)
{
    QString text = trimTextView(path).toString();
    text.replace(u'/', u'\\');
    if (text.isEmpty())
        return std::nullopt;
    if (text.toUpper().startsWith(u"\\\\?\\UNC\\"))
        text = u"\\\\" + text.mid(8);
    else if (text.startsWith(u"\\\\?\\") || text.startsWith(u"\\\\.\\"))
        text = text.mid(4);

    QString root;
    QStringList rest;
    if (text.startsWith(u"\\\\")) {
        QStringList pieces = text.mid(2).split(u'\\');
        if (pieces.size() < 2 || pieces[0].isEmpty() || pieces[1].isEmpty())
            return std::nullopt;
        root = u"\\\\" + pieces[0] + u'\\' + pieces[1];
        rest = pieces.mid(2);
    } else if (text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == u':') {
        root = text.left(2);
        rest = text.mid(2).split(u'\\');
    } else if (text.startsWith(u'\\')) {
        rest = text.split(u'\\');
    } else {
        return std::nullopt;
    }

    QStringList kept;
    for (QString piece : rest) {
        if (piece == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        while (!piece.isEmpty() && (piece.back() == u'.' || piece.back() == u' '))
            piece.chop(1);
        if (!piece.isEmpty())
            kept.append(piece);
    }
    // QString::toLower is full Unicode case mapping, independent of locale.
    return (root + u'\\' + kept.join(u'\\')).toLower();
}

bool windowsPathIsUnder(QStringView identity, QStringView rootIdentity)
{
    if (identity == rootIdentity)
        return true;
    if (rootIdentity.isEmpty() || !identity.startsWith(rootIdentity))
        return false;
    if (rootIdentity.endsWith(u'\\'))
        return true;
    return identity.size() > rootIdentity.size() && identity[rootIdentity.size()] == u'\\';
}

QStringList dropboxFoldersOf(const std::optional<QString> &infoText)
{
    if (!infoText || isBlankText(*infoText))
        return {};
    const OrderedJson settings = parseJson(*infoText);
    if (!settings.is_object())
        return {};
    QStringList folders;
    for (const auto &[name, account] : settings.items()) {
        if (!account.is_object())
            continue;
        const auto path = account.find("path");
        if (path != account.end())
            if (const auto text = jsonText(*path))
                folders.append(*text);
    }
    return folders;
}

WindowsCloudRoots WindowsCloudRoots::fromEnvironment(const QHash<QString, QString> &environment,
                                                     const std::optional<QString> &dropboxInfoText)
{
    WindowsCloudRoots roots;
    for (QStringView name : {u"OneDrive", u"OneDriveConsumer", u"OneDriveCommercial"})
        addIdentity(roots.oneDrive, variable(environment, name));
    for (const QString &folder : dropboxFoldersOf(dropboxInfoText))
        addIdentity(roots.dropbox, folder);
    const std::optional<QString> profile = variable(environment, u"USERPROFILE");
    const auto inProfile = [&](QStringView folder) -> std::optional<QString> {
        if (!profile)
            return std::nullopt;
        return *profile + u'\\' + folder;
    };
    addIdentity(roots.dropbox, inProfile(u"Dropbox"));
    addIdentity(roots.googleDrive, inProfile(u"My Drive"));
    addIdentity(roots.googleDrive, inProfile(u"Google Drive"));
    addIdentity(roots.iCloud, inProfile(u"iCloudDrive"));
    addIdentity(roots.iCloud, inProfile(u"iCloud Drive"));
    return roots;
}

LinkedFileProvider providerFromWindowsPath(QStringView path, const WindowsCloudRoots &roots,
                                           const std::optional<WindowsVolume> &volume)
{
    const auto identity = windowsPathIdentity(path);
    if (!identity)
        return LinkedFileProvider::unknownCloud;
    const auto underAny = [&](const QStringList &list) {
        for (const QString &root : list) {
            if (windowsPathIsUnder(*identity, root))
                return true;
        }
        return false;
    };
    if (underAny(roots.oneDrive))
        return LinkedFileProvider::onedrive;
    if (underAny(roots.dropbox))
        return LinkedFileProvider::dropbox;
    if (underAny(roots.googleDrive))
        return LinkedFileProvider::googleDrive;
    if (underAny(roots.iCloud))
        return LinkedFileProvider::icloud;
    const auto lowered = [](const std::optional<QString> &text) {
        return text ? trimTextView(*text).toString().toLower() : QString();
    };
    if (volume
        && (lowered(volume->label) == u"google drive" || lowered(volume->fileSystem) == u"googledrivefs"))
        return LinkedFileProvider::googleDrive;
    if (identity->startsWith(u"\\\\") || (volume && volume->isRemote == true))
        return LinkedFileProvider::unknownCloud;
    return LinkedFileProvider::local;
}

} // namespace kestrovale
