#pragma once

#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QDir>
#include <QFile>

namespace kestrovale::testing {

/// A one-file pack in place of the 2.49 GB model.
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

/// The small pack's file where the store of `supportFolder` keeps it,
/// marked installed; false when it could not be written.
inline bool placeSmallModelPack(const QString &supportFolder)
{
    const SpeechModelStore store(supportFolder);
    const QString target = store.directoryFor(smallModelPack());
    if (!QDir().mkpath(target))
        return false;
    QFile model(target + QStringLiteral("/model.gguf"));
    if (!model.open(QIODevice::WriteOnly) || model.write("GGUFfile") != 8)
        return false;
    model.close();
    QFile marker(target + QStringLiteral("/.release"));
    return marker.open(QIODevice::WriteOnly) && marker.write("2025-01-01") == 10;
}

} // namespace kestrovale::testing
