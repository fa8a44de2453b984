#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// The local media library over "media" and "media_cache": it makes sure
/// the media folder exists, as the real library does, and holds no media.
class StandInLocalMediaLibrary
{
public:
    static constexpr QStringView serviceKey = u"LocalMediaLibrary";

    StandInLocalMediaLibrary(QString mediaFolder, QString cacheFolder, std::shared_ptr<FileSystem> files);

    /// Creates the media folder (in a background job).
    QCoro::Task<Result<void, FileError>> ensureReady();
    /// No play cache is ever written, so nothing is pruned.
    QCoro::Task<void> prunePlayCache() { co_return; }

    const QString &mediaFolder() const { return m_media; }
    const QString &cacheFolder() const { return m_cache; }

private:
    QString m_media;
    QString m_cache;
    std::shared_ptr<FileSystem> m_files;
};

/// The dictation choices of the user; the defaults until dictation exists.
class StandInDesktopDictationPrefs final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopDictationPrefs";
    explicit StandInDesktopDictationPrefs(PreferenceStore preferences) : m_preferences(std::move(preferences))
    {
    }

private:
    PreferenceStore m_preferences;
};

} // namespace kestrovale
