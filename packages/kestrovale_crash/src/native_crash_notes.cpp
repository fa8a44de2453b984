/*
 * Reads the notes a crashed process left behind and sends them as crash reports.
 * sendNativeCrashNotes takes each pending file through readNativeCrashNote, which parses it
 * leniently, and nativeCrashReport, which turns raw addresses into module offsets by way of
 * nativeFrameOf. An optional throttle decides by fingerprint whether a report goes out. The parser
 * depends on the line names that the signal handler writes.
 */
#include "kestrovale/crash/native_crash_notes.h"

#include <QDir>
#include <QFile>

#include <csignal>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

constexpr int mostFrames = 64;
// Together with mostFrames this bounds what one damaged note can make the parser keep; entries
// beyond the limits are dropped.
constexpr int mostMappings = 4096;
/// A note is a few kilobytes; anything much larger is not one of ours.
constexpr qint64 mostNoteBytes = 1024 * 1024;

// Takes hex with or without the prefix, so "0x1f" and "1f" both give 31. Empty text, stray
// characters and values beyond 64 bits give nullopt.
std::optional<quint64> hexOf(QByteArray text)
{
    if (text.startsWith("0x"))
        text = text.mid(2);
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    return ok && !text.isEmpty() ? std::optional(value) : std::nullopt;
}

/// "start-end perms offset dev inode path"; anonymous mappings have no
/// module and are skipped.
std::optional<NativeMapping> mappingOf(const QByteArray &line)
{
    // simplified() folds the padding before the path into one space, so that the path is always at
    // index 5.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6)
        return std::nullopt;
    const qsizetype dash = fields[0].indexOf('-');
    if (dash <= 0)
        return std::nullopt;
    // "7f00-7f80 r-xp 00001000 08:01 42 /usr/lib/libfoo.so" gives start 0x7f00, end 0x7f80, file
    // offset 0x1000 and module "libfoo.so".
    const auto start = hexOf(fields[0].left(dash));
    const auto end = hexOf(fields[0].mid(dash + 1));
    const auto offset = hexOf(fields[2]);
    if (!start || !end || !offset || *end <= *start)
        return std::nullopt;
    const QString module = QString::fromUtf8(fields[5]).section(u'/', -1);
    if (module.isEmpty())
        return std::nullopt;
    return NativeMapping{.start = *start, .end = *end, .fileOffset = *offset, .module = module};
}

QString hexText(quint64 value)
{
    return QString::number(value, 16);
}

} // namespace

// Unknown names and unreadable values are passed over, so a partly written note still yields what
// it holds. Only a valid signal line is required; without one the result is nullopt.
std::optional<NativeCrashNote> readNativeCrashNote(const QByteArray &text)
{
    NativeCrashNote note;
    bool signalSeen = false;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        // Also skips the empty piece that split leaves after the final newline.
        if (space <= 0)
            continue;
        const QByteArray name = line.left(space);
        const QByteArray value = line.mid(space + 1);
        bool ok = false;
        if (name == "signal") {
            const int number = value.toInt(&ok);
            if (ok && number > 0) {
                note.signal = number;
                signalSeen = true;
            }
        } else if (name == "code") {
            const int number = value.toInt(&ok);
            if (ok)
                note.code = number;
        } else if (name == "address") {
            if (const auto address = hexOf(value))
                note.address = *address;
        } else if (name == "release") {
            note.release = QString::fromUtf8(value);
        } else if (name == "type") {
            note.exceptionType = QString::fromUtf8(value);
        } else if (name == "frame") {
            if (const auto address = hexOf(value); address && note.frames.size() < mostFrames)
                note.frames.append(*address);
        } else if (name == "map") {
            if (const auto mapping = mappingOf(value); mapping && note.mappings.size() < mostMappings)
                note.mappings.append(*mapping);
        }
    }
    if (!signalSeen)
        return std::nullopt;
    return note;
}

// The end is exclusive. With a mapping from 0x7000 to 0x8000 at file offset 0x1000, address 0x7234
// gives 0x1234. An address outside the kept mappings has no frame.
std::optional<NativeFrame> nativeFrameOf(const NativeCrashNote &note, quint64 address)
{
    for (const NativeMapping &mapping : note.mappings) {
        if (address >= mapping.start && address < mapping.end)
            return NativeFrame{mapping.module, address - mapping.start + mapping.fileOffset};
    }
    return std::nullopt;
}

QString nativeSignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return u"SIGSEGV"_s;
    case SIGBUS:
        return u"SIGBUS"_s;
    case SIGILL:
        return u"SIGILL"_s;
    case SIGFPE:
        return u"SIGFPE"_s;
    case SIGABRT:
        return u"SIGABRT"_s;
    case SIGTRAP:
        return u"SIGTRAP"_s;
    default:
        return u"signal "_s + QString::number(signal);
    }
}

CrashReport nativeCrashReport(const NativeCrashNote &note, const QStringList &ownModules)
{
    const QString signal = nativeSignalName(note.signal);
    QStringList lines;
    std::optional<NativeFrame> firstOwn;
    for (const quint64 address : note.frames) {
        const auto frame = nativeFrameOf(note, address);
        if (!frame)
            continue;
        if (!firstOwn && ownModules.contains(frame->module))
            firstOwn = frame;
        // Numbered by the lines kept and not by the raw frames, so the numbers stay without gaps
        // when an address has no module.
        lines.append(u"#"_s + QString::number(lines.size()) + u" abs "_s + hexText(frame->offset) + u" @ "_s
                     + frame->module);
    }
    CrashReport report;
    report.errorType = signal;
    report.errorText = signal + u" (code "_s + QString::number(note.code) + u")"_s;
    if (note.exceptionType)
        report.errorText += u" after an uncaught "_s + *note.exceptionType;
    report.stackTrace = lines.join(u'\n');
    // The module offset stays the same when the library is loaded elsewhere, so repeated crashes
    // of one build group together, as in native, SIGSEGV, libapp.so+0x1234. Without a frame in an
    // own module, grouping is by signal alone.
    report.fingerprint = {u"native"_s, signal};
    if (firstOwn)
        report.fingerprint.append(firstOwn->module + u"+0x"_s + hexText(firstOwn->offset));
    report.tags = {{u"signal"_s, signal}};
    report.where = u"native"_s;
    report.reporter = u"native"_s;
    return report;
}

// Returns how many reports the sender accepted. The delivery is taken by value so that it lives in
// the coroutine across the waits.
QCoro::Task<int> sendNativeCrashNotes(NativeCrashDelivery delivery)
{
    const QDir folder(delivery.folder);
    // Sorting by name puts older notes first, as the names begin with the time in milliseconds.
    const QStringList names = folder.entryList({u"pending-*.txt"_s}, QDir::Files | QDir::Hidden, QDir::Name);
    int sent = 0;
    int tried = 0;
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        std::optional<NativeCrashNote> note;
        {
            QFile file(path);
            // Once mostNotes readable notes were tried, the rest are not opened but are still
            // removed below. Unreadable notes do not count towards the limit.
            if (tried < delivery.mostNotes && file.open(QIODevice::ReadOnly) && file.size() <= mostNoteBytes)
                note = readNativeCrashNote(file.read(mostNoteBytes));
        }
        // A note goes once, whatever comes of it: a crash that cannot be
        // sent is not worth holding every later start.
        QFile::remove(path);
        if (!note)
            continue;
        ++tried;
        CrashReport report = nativeCrashReport(*note, delivery.ownModules);
        report.device = delivery.device;
        if (delivery.throttle) {
            const auto claiming = delivery.throttle->claim(report.fingerprint);
            if (!co_await claiming)
                continue;
        }
        // Built for each note, because the crash belongs to the release that wrote it, which may
        // differ from the one running now.
        const std::unique_ptr<MinimalCrashSender> sender = delivery.makeSender(note->release);
        const auto sending = sender->send(report);
        if (co_await sending) {
            ++sent;
        } else if (delivery.throttle) {
            // A failed send gives its claim back, so that it does not count against the next crash
            // with this fingerprint.
            const auto releasing = delivery.throttle->release(report.fingerprint);
            co_await releasing;
        }
    }
    co_return sent;
}

void discardNativeCrashNotes(const QString &folder)
{
    // Takes the folder itself as well, not only the pending notes.
    QDir(folder).removeRecursively();
}

} // namespace kestrovale
