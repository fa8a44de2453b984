#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/domain/script_reseed.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the operations of one `FileScriptRepository` share; defined in its
/// source.
struct FileScriptRepositoryState;

/// Who saves: the device that holds the copy and edits it. Obtained afresh
/// at each create, import and save.
struct ScriptStamp {
    ScriptHome home;
    EditorRef editor;

    /// The stamp of this device, from its identity's id and name.
    static ScriptStamp forDevice(const QString &deviceId, const QString &deviceName);
    friend bool operator==(const ScriptStamp &, const ScriptStamp &) = default;
};

/// Set at construction, never changed.
struct FileScriptRepositorySettings {
    /// Seed the demo script when the folder holds no script file at start.
    bool seedDemoContent = true;
    /// Seed the desktop wording of the demo.
    bool seedForComputer = false;
    /// The demo's language; English without a callback or an answer.
    std::function<std::optional<QString>()> seedLanguageCode;
    /// No callback, or no answer: saves are not stamped.
    std::function<std::optional<ScriptStamp>()> stamp;
    /// The clock of creations and saves, kept as local times; the
    /// computer's when not given.
    std::shared_ptr<WallClock> wallClock;
    /// The file layer; the machine's own when not given.
    std::shared_ptr<FileSystem> files;
    /// How the languages of listed and read scripts are worked out in the
    /// background before they are handed on.
    LanguageWorkSettings languageWork;

    /// The user's library: the demo in the system's language, desktop
    /// wording, stamped by this device.
    static FileScriptRepositorySettings library(std::function<std::optional<ScriptStamp>()> stamp);
    /// A mirror's cache: nothing seeded; stamped only when a stamp is given.
    static FileScriptRepositorySettings sourceCache(std::function<std::optional<ScriptStamp>()> stamp = {});
};

/// The store on disk: one folder, one script JSON file per script named by
/// its id, each written atomically. It stamps saves, backstops missing
/// formatting and block ids from the stored copy, seeds the demo on first
/// start, and feeds every watcher a fresh whole list after each change,
/// coalescing bursts.
///
/// Runs on the event loop; file work goes to background jobs. Construction
/// touches no file: the folder is prepared (created, swept of stale
/// temporaries, seeded) on first use, once.
class FileScriptRepository final : public ScriptRepository
{
public:
    // Its own key: the app registers it both as itself and as `ScriptRepository`.
    static constexpr QStringView serviceKey = u"FileScriptRepository";

    explicit FileScriptRepository(QString folder, FileScriptRepositorySettings settings = {});
    ~FileScriptRepository() override;
    FileScriptRepository(const FileScriptRepository &) = delete;
    FileScriptRepository &operator=(const FileScriptRepository &) = delete;

    const QString &folder() const;

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override;
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode,
                                                       LanguageScope scope = LanguageScope::any()) override;
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override;
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override;
    std::unique_ptr<ScriptStream> watchScripts() override;

    /// A text that is not a script record fails with the format error
    /// "unrecognised script payload".
    QCoro::Task<RepositoryResult<Script>> importScriptJson(QString json) override;

private:
    // Every running operation keeps it alive, so a repository may go while
    // its work finishes.
    std::shared_ptr<FileScriptRepositoryState> m_state;
};

} // namespace kestrovale
