#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/domain/script_parts.h"
#include "kestrovale/files/file_models.h"
#include "kestrovale/files/file_text_extractor.h"
#include "kestrovale/files/linked_file_access.h"

#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What a linked file gives its mirrored script. Immutable.
struct LinkedFileContent {
    QString id;    ///< the link's id
    QString title; ///< from the link's display name
    QString text;
    DateTime lastModified; ///< the epoch when none is known
    bool hasUnsupportedContent = false;
    /// The file's own text, only for a file decoded as editable text.
    std::optional<QString> sourceText;
    std::optional<SourceTextFormat> sourceFormat; ///< with `sourceText`
    ScriptFormat format = ScriptFormat::notGiven();

    LinkedFileContent withLastModified(DateTime time) const;
    friend bool operator==(const LinkedFileContent &, const LinkedFileContent &) = default;
};

/// One read of a linked file: the content, or the error exactly when there
/// is none. `ref` is the link updated with what the read learnt (the link
/// as passed in on a failure).
struct LinkedFileFetch {
    std::optional<LinkedFileContent> content;
    LinkedFileRef ref;
    std::optional<LinkedFileError> error;
    /// `linkedFileContentHash` of the bytes read, with `content`.
    std::optional<QString> contentHash;
};

/// One write-back: the file's new modification time and the content hash of
/// the bytes now in it, or an error. `conflict` tells an error that the
/// file no longer held the expected content, so nothing was written.
struct LinkedFileWrite {
    std::optional<DateTime> lastModified;
    std::optional<QString> contentHash;
    std::optional<LinkedFileError> error;
    bool conflict = false;
};

/// Set at construction, never changed.
struct LinkedFileGatewaySettings {
    /// Reads `path` links; the machine's own when not given.
    std::shared_ptr<FileSystem> files;
    /// The time limits; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
    /// PDF files give the empty extraction without one.
    PdfTextExtractor pdf;
};

/// Turns a linked file into script content and an edited text back into the
/// file's bytes, encoded exactly as the file was (byte-order mark, line
/// ends). Plain text and Markdown that the app may write are decoded as
/// editable text; every other file goes through document extraction. The
/// last read of each link is kept, so that an unchanged file costs one read
/// and one hash. Runs on the event loop; hashing of large files, the
/// projection and extraction run in background jobs.
class LinkedFileGateway
{
public:
    static constexpr qint64 readLimitBytes = 52'428'800;
    static constexpr std::chrono::seconds timeLimit{25};
    /// From this size the hash runs in a background job...
    static constexpr qint64 backgroundHashBytes = 1'048'576;
    /// ...except for writable text files up to this size, which are refreshed
    /// often and whose decode costs more than the hash anyway.
    static constexpr qint64 writableTextHashBytes = 1'500'004;
    static constexpr qsizetype editableTextUnits = 500'000;

    /// `access` reads and writes every link that is not a `path` link; it
    /// must outlive the gateway. `refs` gives the current links.
    LinkedFileGateway(LinkedFileAccess &access, std::function<QList<LinkedFileRef>()> refs,
                      LinkedFileGatewaySettings settings = {});
    ~LinkedFileGateway();
    LinkedFileGateway(const LinkedFileGateway &) = delete;
    LinkedFileGateway &operator=(const LinkedFileGateway &) = delete;

    QList<LinkedFileRef> refs() const;

    /// Never fails as an exception: errors come back in the answer.
    QCoro::Task<LinkedFileFetch> fetch(LinkedFileRef ref);
    /// Writes the text with the link's mark and line ends. With
    /// `expectedHash`, the file is read first and nothing is written when
    /// its content hash differs (`conflict`, error `unavailable`): somebody
    /// else changed it since it was last read.
    QCoro::Task<LinkedFileWrite> write(LinkedFileRef ref, QString text,
                                       std::optional<QString> expectedHash = std::nullopt);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
