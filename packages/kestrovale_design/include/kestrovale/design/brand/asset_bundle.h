#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kestrovale {

/// A set of assets looked up by key ("packages/kestrovale_design/assets/brand/dropbox.svg"):
/// every file below `folder` (a resource folder such as ":/kestrovale_design/assets",
/// or a folder on disk) is listed under `keyPrefix` followed by its path below the
/// folder. The listing (the bundle's manifest) is read once, on first use, and kept
/// as long as the bundle. UI thread only.
class AssetBundle
{
public:
    AssetBundle(QString folder, QString keyPrefix);

    /// The design package's own assets, compiled in as resources.
    static std::shared_ptr<const AssetBundle> designPackage();

    /// Every asset key, from the manifest; empty when the folder cannot be listed.
    const QSet<QString> &manifest() const;
    /// How many times the manifest was read: once per bundle.
    int manifestReads() const { return m_reads; }

    /// The file of `key`, when the manifest lists it.
    std::optional<QString> filePath(QStringView key) const;

private:
    QString m_folder;
    QString m_keyPrefix;
    mutable std::optional<QSet<QString>> m_manifest;
    mutable int m_reads = 0;
};

} // namespace kestrovale
