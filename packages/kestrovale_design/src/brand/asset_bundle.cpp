#include "kestrovale/design/brand/asset_bundle.h"

#include <QDir>
#include <QDirIterator>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

AssetBundle::AssetBundle(QString folder, QString keyPrefix)
    : m_folder(std::move(folder)), m_keyPrefix(std::move(keyPrefix))
{
}

std::shared_ptr<const AssetBundle> AssetBundle::designPackage()
{
    static const auto bundle = std::make_shared<const AssetBundle>(u":/kestrovale_design/assets"_s,
                                                                   u"packages/kestrovale_design/assets/"_s);
    return bundle;
}

const QSet<QString> &AssetBundle::manifest() const
{
    if (!m_manifest) {
        ++m_reads;
        QSet<QString> keys;
        const QDir root(m_folder);
        QDirIterator files(m_folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            keys.insert(m_keyPrefix + root.relativeFilePath(files.next()));
        m_manifest = std::move(keys);
    }
    return *m_manifest;
}

std::optional<QString> AssetBundle::filePath(QStringView key) const
{
    const QString wanted = key.toString();
    if (!manifest().contains(wanted))
        return std::nullopt;
    return m_folder + u'/' + wanted.sliced(m_keyPrefix.size());
}

} // namespace kestrovale
