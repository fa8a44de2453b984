#include "kestrovale/files/linked_file_provider.h"

#include "kestrovale/core/ecma_regex.h"

#include <QByteArray>
#include <QUrl>

namespace kestrovale {

std::optional<QString> properNameOf(LinkedFileProvider provider)
{
    switch (provider) {
    case LinkedFileProvider::icloud:
        return QStringLiteral("iCloud Drive");
    case LinkedFileProvider::dropbox:
        return QStringLiteral("Dropbox");
    case LinkedFileProvider::onedrive:
        return QStringLiteral("OneDrive");
    case LinkedFileProvider::googleDrive:
        return QStringLiteral("Google Drive");
    case LinkedFileProvider::local:
    case LinkedFileProvider::unknownCloud:
        break;
    }
    return std::nullopt;
}

LinkedFileProvider providerFromAndroidUri(QStringView uri)
{
    const QUrl url(uri.toString(), QUrl::StrictMode);
    const QString authority = url.isValid() ? url.authority(QUrl::FullyEncoded).toLower() : QString();
    if (authority.isEmpty())
        return LinkedFileProvider::unknownCloud;
    if (authority.startsWith(u"com.dropbox."))
        return LinkedFileProvider::dropbox;
    if (authority.startsWith(u"com.microsoft.skydrive."))
        return LinkedFileProvider::onedrive;
    if (authority.startsWith(u"com.google.android.apps.docs."))
        return LinkedFileProvider::googleDrive;
    if (authority == u"com.android.externalstorage.documents"
        || authority == u"com.android.providers.downloads.documents"
        || authority == u"com.android.providers.media.documents")
        return LinkedFileProvider::local;
    return LinkedFileProvider::unknownCloud;
}

std::optional<LinkedFileProvider> providerFromFileProviderId(const std::optional<QString> &identifier)
{
    if (!identifier || identifier->isEmpty())
        return std::nullopt;
    const QString id = identifier->toLower();
    if (id == u"com.apple.fileprovider.localstorage")
        return LinkedFileProvider::local;
    if (id.startsWith(u"com.apple.clouddocs."))
        return LinkedFileProvider::icloud;
    if (id.startsWith(u"com.getdropbox.") || id.startsWith(u"com.dropbox."))
        return LinkedFileProvider::dropbox;
    if (id.startsWith(u"com.microsoft.skydrive") || id.contains(u"onedrive"))
        return LinkedFileProvider::onedrive;
    if (id.startsWith(u"com.google."))
        return LinkedFileProvider::googleDrive;
    return std::nullopt;
}

std::optional<QString> fileProviderIdOfBookmark(QStringView bookmark)
{
    for (const QChar unit : bookmark) {
        if (unit.unicode() > 127)
            return std::nullopt; // not Base64, and Latin-1 would hide it
    }
    const auto decoded = QByteArray::fromBase64Encoding(bookmark.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &bytes = *decoded;
    const qsizetype marker = bytes.indexOf(QByteArrayView("fp:/"));
    if (marker < 0)
        return std::nullopt;
    QString text;
    for (qsizetype i = marker + 4; i < bytes.size() && text.size() < 256; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 32 || byte > 126)
            break;
        text += QLatin1Char(char(byte));
    }
    static const EcmaRegex reverseDomain(u"^[A-Za-z][A-Za-z0-9-]*(\\.[A-Za-z0-9-]+)+$");
    for (const QString &piece : text.split(u'/')) {
        if (reverseDomain.test(piece))
            return piece;
    }
    return std::nullopt;
}

LinkedFileProvider providerFromMacPath(QStringView path)
{
    if (path.contains(u"/Library/Mobile Documents/"))
        return LinkedFileProvider::icloud;
    constexpr QStringView cloudStorage = u"/Library/CloudStorage/";
    if (const qsizetype at = path.indexOf(cloudStorage); at >= 0) {
        QStringView folder = path.mid(at + cloudStorage.size());
        folder = folder.left(folder.indexOf(u'/'));
        if (folder.startsWith(u"Dropbox"))
            return LinkedFileProvider::dropbox;
        if (folder.startsWith(u"OneDrive"))
            return LinkedFileProvider::onedrive;
        if (folder.startsWith(u"GoogleDrive"))
            return LinkedFileProvider::googleDrive;
        return LinkedFileProvider::unknownCloud;
    }
    if (path.startsWith(u"/Volumes/") || path.startsWith(u"/Network/")
        || path.startsWith(u"/System/Volumes/Data/Volumes/"))
        return LinkedFileProvider::unknownCloud;
    return LinkedFileProvider::local;
}

std::optional<LinkedFileProvider> mergeProviders(std::optional<LinkedFileProvider> stored,
                                                 std::optional<LinkedFileProvider> inferred)
{
    if (stored == LinkedFileProvider::local)
        return inferred && *inferred != LinkedFileProvider::local ? inferred : stored;
    if (!stored || stored == LinkedFileProvider::unknownCloud)
        return inferred ? inferred : stored;
    return stored;
}

std::optional<QString> linkedFileBadgeOf(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot == fileName.size() - 1)
        return std::nullopt;
    QString extension = fileName.mid(dot + 1).toString().toLower();
    if (extension == u"markdown")
        extension = QStringLiteral("md");
    else if (extension == u"text")
        extension = QStringLiteral("txt");
    if (extension.size() > 5)
        return std::nullopt;
    for (const QChar unit : extension) {
        if (!((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')))
            return std::nullopt;
    }
    return extension.toUpper();
}

} // namespace kestrovale
