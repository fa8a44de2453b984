#pragma once

#include "kestrovale/speech/speech_model_store.h"

#include "reply_watch.h"

#include <QHash>
#include <QNetworkAccessManager>

#include <memory>

namespace kestrovale {

/// What the store's operations share; a running transfer keeps it alive.
struct SpeechModelStore::Private {
    QString baseFolder;
    SpeechModelStoreSettings settings;
    std::shared_ptr<FileSystem> files;
    std::shared_ptr<TimerSource> timers;
    std::unique_ptr<QNetworkAccessManager> network;
    QMap<QString, SpeechModelSpec> overlay;
    /// Where running transfers wait for the network.
    std::shared_ptr<speech_detail::TransferWaits> transferWaits
        = std::make_shared<speech_detail::TransferWaits>();

    struct BundledCheck {
        QList<FileIdentity> identities;
        BundledVerdict verdict;
    };
    /// Bundled packs are digested once per set of files.
    QHash<QString, BundledCheck> bundledChecks;

    QString packFolder(const SpeechModelSpec &pack) const { return baseFolder + u"/SpeechModels/" + pack.id; }
    QString versionFolder(const SpeechModelSpec &pack, const QString &version) const
    {
        return packFolder(pack) + u'/' + version;
    }
    QString bundledFolder(const SpeechModelSpec &pack) const
    {
        return *settings.bundledRoot + u'/' + pack.id;
    }

    bool isComplete(const QString &folder, const RemoteModelFile &file) const;
    QString releaseFolder(const SpeechModelSpec &pack, const ModelRelease &release) const;
    bool isReleaseComplete(const SpeechModelSpec &pack, const ModelRelease &release) const;
    std::optional<QList<FileIdentity>> bundledIdentities(const SpeechModelSpec &pack) const;
};

namespace speech_detail {

/// Downloads one file to its final path through its ".download" staging
/// file, resuming at the staged length.
QCoro::Task<TransferResult> downloadFile(std::shared_ptr<SpeechModelStore::Private> store,
                                         RemoteModelFile file, QString finalPath, TransferProgress progress,
                                         StopCheck stop);

} // namespace speech_detail

} // namespace kestrovale
