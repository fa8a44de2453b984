#pragma once

#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace kestrovale::testing {

/// A one-file pack of eight bytes in place of the 2.49 GB model, at an
/// address where nothing answers.
inline SpeechModelSpec smallModelPack()
{
    SpeechModelSpec pack = DeviceModel::spec();
    pack.id = QStringLiteral("test-language-model");
    pack.releases = {
        ModelRelease{.version = QStringLiteral("2025-01-01"),
                     .files = {RemoteModelFile{.name = QStringLiteral("model.gguf"),
                                               .url = QStringLiteral("http://127.0.0.1:9/model.gguf"),
                                               .bytes = 8,
                                               .sha256 = std::nullopt,
                                               .exactBytes = 8}}}};
    return pack;
}

/// The first file of the pack's first release, holding `contents`, where the
/// store of `supportFolder` keeps it, marked installed; false when it could
/// not be written.
inline bool placeModelPack(const QString &supportFolder, const SpeechModelSpec &pack,
                           const QByteArray &contents)
{
    const SpeechModelStore store(supportFolder);
    const QString target = store.directoryFor(pack);
    if (!QDir().mkpath(target))
        return false;
    const ModelRelease &release = pack.releases.first();
    QFile model(target + u'/' + release.files.first().name);
    if (!model.open(QIODevice::WriteOnly) || model.write(contents) != contents.size())
        return false;
    model.close();
    QFile marker(target + QStringLiteral("/.release"));
    const QByteArray version = release.version.toUtf8();
    return marker.open(QIODevice::WriteOnly) && marker.write(version) == version.size();
}

/// The small pack, installed.
inline bool placeSmallModelPack(const QString &supportFolder)
{
    return placeModelPack(supportFolder, smallModelPack(), QByteArrayLiteral("GGUFfile"));
}

} // namespace kestrovale::testing
