#include "kestrovale/speech/testing/synthetic_pack.h"

#include "kestrovale/speech/speech_model_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

const QStringList syntheticFiles{u"tokens.txt"_s, u"model.onnx"_s};

RemoteModelFile packFile(const QString &folder, const QString &name)
{
    QFile file(folder + u'/' + name);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return RemoteModelFile{
        .name = name,
        .url = u"https://models.invalid/synthetic/"_s + name,
        .bytes = bytes.size(),
        .sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        .exactBytes = bytes.size()};
}

} // namespace

ModelRelease syntheticRelease(const QString &folder, const QString &version)
{
    ModelRelease release{.version = version};
    for (const QString &name : syntheticFiles)
        release.files.append(packFile(folder, name));
    return release;
}

bool installSyntheticPack(SpeechModelStore &store, const SpeechModelSpec &pack, const QString &folder)
{
    if (pack.releases.isEmpty())
        return false;
    const QString target = store.directoryFor(pack);
    if (!QDir().mkpath(target))
        return false;
    for (const QString &name : syntheticFiles) {
        QFile::remove(target + u'/' + name);
        if (!QFile::copy(folder + u'/' + name, target + u'/' + name))
            return false;
    }
    QFile marker(target + u"/.release"_s);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return marker.write(pack.releases.first().version.toUtf8()) > 0;
}

} // namespace kestrovale::testing
