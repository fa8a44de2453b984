#include "kestrovale/files/file_script_source.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/domain/source_projection.h"
#include "kestrovale/files/linked_file_provider.h"
#include "kestrovale/files/linked_file_text.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

namespace kestrovale {
namespace {

const DateTime epoch = DateTime::fromMicrosecondsSinceEpoch(0, true);

/// What makes two reads of one link the same: equal bytes under an
/// unchanged name, kind and writability decode to the same content.
struct ReadKey {
    qint64 length = 0;
    std::uint64_t hash = 0;
    QString displayName;
    LinkedFileKind kind = LinkedFileKind::path;
    bool writable = false;
    friend bool operator==(const ReadKey &, const ReadKey &) = default;
};

struct LastRead {
    ReadKey key;
    LinkedFileContent content;
    /// Only for a file decoded as editable text.
    std::optional<bool> bom;
    std::optional<bool> crlf;
};

LinkedFileError readErrorOf(const FileError &error)
{
    if (error.code == std::errc::no_such_file_or_directory || error.code == std::errc::not_a_directory)
        return LinkedFileError::gone;
    if (error.code == std::errc::permission_denied || error.code == std::errc::operation_not_permitted)
        return LinkedFileError::denied;
    return LinkedFileError::unavailable;
}

/// A `path` link, straight from the disk: no time limit, and the link
/// itself learns nothing.
LinkedFileResult<LinkedFileRead> readPath(FileSystem &files, const QString &path)
{
    const auto length = files.length(path);
    if (!length)
        return LinkedFileException{readErrorOf(length.error()), length.error().message()};
    const LinkedFileException tooLarge{LinkedFileError::unavailable, QStringLiteral("large")};
    if (*length > LinkedFileGateway::readLimitBytes)
        return tooLarge;
    auto bytes = files.readRange(path, 0, LinkedFileGateway::readLimitBytes + 1);
    if (!bytes)
        return LinkedFileException{readErrorOf(bytes.error()), bytes.error().message()};
    if (bytes->size() > LinkedFileGateway::readLimitBytes)
        return tooLarge;
    const auto identity = files.identify(path);
    const DateTime modified = identity
        ? DateTime::fromMicrosecondsSinceEpoch(identity->modifiedNs / 1000, true)
        : epoch;
    return LinkedFileRead{std::move(bytes).value(), modified, LinkedFileProvider::local, std::nullopt};
}

template <typename T>
QCoro::Task<> forwardTo(QCoro::Task<T> task, std::shared_ptr<InlineOneShot<T>> answer)
{
    T value = co_await task;
    answer->complete(std::move(value));
}

/// The task's answer, or `timeout` after the limit; a late answer is dropped.
template <typename T>
QCoro::Task<LinkedFileResult<T>> withinLimit(TimerSource &timers, QCoro::Task<LinkedFileResult<T>> task)
{
    const auto answer = InlineOneShot<LinkedFileResult<T>>::make();
    const TimerId limit = timers.singleShot(LinkedFileGateway::timeLimit, [answer] {
        answer->complete(LinkedFileException{LinkedFileError::timeout, std::nullopt});
    });
    forwardTo(std::move(task), answer); // runs on by itself when the limit ends the wait
    auto waiting = answer->wait();
    LinkedFileResult<T> result = co_await waiting;
    timers.cancel(limit);
    co_return result;
}

bool isSmall(const QByteArray &bytes, const LinkedFileRef &ref)
{
    if (bytes.size() < LinkedFileGateway::backgroundHashBytes)
        return true;
    return bytes.size() <= LinkedFileGateway::writableTextHashBytes && ref.writable
        && ref.kind != LinkedFileKind::path && sourceTextFormatOf(ref.displayName).has_value();
}

QCoro::Task<std::uint64_t> hashOf(QByteArray bytes, bool onThisThread)
{
    if (onThisThread)
        co_return linkedFileBytesHash(bytes);
    const QFuture<std::uint64_t> job = QtConcurrent::run([bytes] { return linkedFileBytesHash(bytes); });
    co_return co_await job;
}

/// Editable text and what the script shows of it.
struct Decoded {
    LinkedFileText source;
    QString text;
    ScriptFormat format;
};

/// Off the event loop: strict decoding of up to the read limit is slow, and
/// bytes beyond three per UTF-16 unit (plus a BOM) can never fit the cap.
std::optional<Decoded> decodeEditable(const QByteArray &bytes, SourceTextFormat format)
{
    if (bytes.size() > 3 * qint64(LinkedFileGateway::editableTextUnits) + 3)
        return std::nullopt;
    std::optional<LinkedFileText> source = LinkedFileText::decode(bytes);
    if (!source || source->text.size() > LinkedFileGateway::editableTextUnits)
        return std::nullopt;
    const SourceProjection projection = SourceProjection::of(source->text, format);
    return Decoded{std::move(*source), projection.text(), projection.format()};
}

bool isEditable(const LinkedFileRef &ref)
{
    return ref.writable && ref.kind != LinkedFileKind::path
        && sourceTextFormatOf(ref.displayName).has_value();
}

} // namespace

LinkedFileContent LinkedFileContent::withLastModified(DateTime time) const
{
    LinkedFileContent copy = *this;
    copy.lastModified = time;
    return copy;
}

struct LinkedFileGateway::State {
    LinkedFileAccess *access = nullptr;
    std::function<QList<LinkedFileRef>()> refs;
    std::shared_ptr<FileSystem> files;
    std::shared_ptr<TimerSource> timers;
    PdfTextExtractor pdf;
    QHash<QString, LastRead> lastReads;
};

LinkedFileGateway::LinkedFileGateway(LinkedFileAccess &access, std::function<QList<LinkedFileRef>()> refs,
                                     LinkedFileGatewaySettings settings)
    : m_state(std::make_shared<State>())
{
    m_state->access = &access;
    m_state->refs = std::move(refs);
    m_state->files = settings.files ? std::move(settings.files) : FileSystem::system();
    m_state->timers = settings.timers ? std::move(settings.timers) : TimerSource::system();
    m_state->pdf = std::move(settings.pdf);
}

LinkedFileGateway::~LinkedFileGateway() = default;

QList<LinkedFileRef> LinkedFileGateway::refs() const
{
    return m_state->refs ? m_state->refs() : QList<LinkedFileRef>();
}

QCoro::Task<LinkedFileFetch> LinkedFileGateway::fetch(LinkedFileRef ref)
{
    const std::shared_ptr<State> state = m_state; // the gateway may go while this runs
    const auto failed = [&ref](LinkedFileError error) {
        return LinkedFileFetch{std::nullopt, ref, error, std::nullopt};
    };

    // Step 1: the bytes, and what the read tells about the link.
    LinkedFileRef updated = ref;
    QByteArray bytes;
    DateTime modified = epoch;
    if (ref.kind == LinkedFileKind::path) {
        const QFuture<LinkedFileResult<LinkedFileRead>> job = QtConcurrent::run(
            [files = state->files, path = ref.location] { return readPath(*files, path); });
        const LinkedFileResult<LinkedFileRead> read = co_await job;
        if (!read)
            co_return failed(read.error().error);
        bytes = read->bytes;
        modified = read->lastModified;
    } else {
        auto reading = withinLimit(*state->timers, state->access->read(ref.location));
        const LinkedFileResult<LinkedFileRead> read = co_await reading;
        if (!read)
            co_return failed(read.error().error);
        if (read->bytes.size() > readLimitBytes)
            co_return failed(LinkedFileError::unavailable);
        bytes = read->bytes;
        modified = read->lastModified;
        if (read->writable)
            updated.writable = *read->writable;
        updated.provider = mergeProviders(ref.provider, read->provider);
    }

    // Step 2: the key.
    auto hashing = hashOf(bytes, isSmall(bytes, ref.copyWith({.writable = updated.writable})));
    // Awaited on its own: g++ 12 destroys the members of an aggregate twice
    // when its initializer awaits.
    const std::uint64_t hash = co_await hashing;
    const ReadKey key{bytes.size(), hash, ref.displayName, ref.kind, updated.writable};
    const QString contentHash = linkedFileContentHash(key.length, key.hash);

    // Step 3: an unchanged file is not decoded again.
    if (const auto last = state->lastReads.constFind(ref.id);
        last != state->lastReads.cend() && last->key == key) {
        if (last->bom && last->crlf) {
            updated.bom = *last->bom;
            updated.crlf = *last->crlf;
        }
        co_return LinkedFileFetch{last->content.withLastModified(modified), updated, std::nullopt,
                                  contentHash};
    }

    // Step 4: editable text, or a document.
    const std::optional<SourceTextFormat> format = sourceTextFormatOf(ref.displayName);
    std::optional<Decoded> decoded;
    if (isEditable(updated)) {
        const QFuture<std::optional<Decoded>> job = QtConcurrent::run([bytes, sourceFormat = *format] {
            return decodeEditable(bytes, sourceFormat);
        });
        decoded = co_await job;
    }

    LinkedFileContent content;
    content.id = ref.id;
    content.title = fileTitleFromName(ref.displayName);
    content.lastModified = modified;
    LastRead entry{key, {}, std::nullopt, std::nullopt};
    if (decoded) {
        updated.bom = decoded->source.bom;
        updated.crlf = decoded->source.crlf;
        content.text = decoded->text;
        content.format = decoded->format;
        content.hasUnsupportedContent = false;
        content.sourceText = decoded->source.text;
        content.sourceFormat = format;
        entry.bom = decoded->source.bom;
        entry.crlf = decoded->source.crlf;
    } else {
        auto extracting = extractFileTextAsync(bytes, ref.displayName, state->pdf);
        const FileExtraction extraction = co_await extracting;
        content.text = extraction.text;
        content.format = extraction.format();
        content.hasUnsupportedContent = extraction.emptyOrLossy;
    }
    entry.content = content;
    state->lastReads.insert(ref.id, entry);
    co_return LinkedFileFetch{content, updated, std::nullopt, contentHash};
}

QCoro::Task<LinkedFileWrite> LinkedFileGateway::write(LinkedFileRef ref, QString text,
                                                      std::optional<QString> expectedHash)
{
    const std::shared_ptr<State> state = m_state;
    if (!isEditable(ref))
        co_return LinkedFileWrite{.error = LinkedFileError::readOnly};
    const QByteArray bytes = LinkedFileText::encode(text, ref.bom, ref.crlf);
    if (expectedHash) {
        auto reading = withinLimit(*state->timers, state->access->read(ref.location));
        const LinkedFileResult<LinkedFileRead> read = co_await reading;
        if (!read)
            co_return LinkedFileWrite{.error = read.error().error};
        auto hashing = hashOf(read->bytes, isSmall(read->bytes, ref));
        const std::uint64_t hash = co_await hashing;
        const QString contentHash = linkedFileContentHash(read->bytes.size(), hash);
        // An earlier write whose answer came too late may have landed: the
        // file then holds this very text, which is no change by another program.
        if (read->bytes == bytes)
            co_return LinkedFileWrite{.lastModified = read->lastModified, .contentHash = contentHash};
        if (contentHash != *expectedHash)
            co_return LinkedFileWrite{.error = LinkedFileError::unavailable, .conflict = true};
    }
    auto writing = withinLimit(*state->timers, state->access->write(ref.location, bytes));
    const LinkedFileResult<DateTime> written = co_await writing;
    if (!written)
        co_return LinkedFileWrite{.error = written.error().error};
    auto hashing = hashOf(bytes, isSmall(bytes, ref));
    const std::uint64_t hash = co_await hashing;
    co_return LinkedFileWrite{.lastModified = *written,
                              .contentHash = linkedFileContentHash(bytes.size(), hash)};
}

} // namespace kestrovale
