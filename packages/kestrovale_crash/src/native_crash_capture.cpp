/*
 * Turns a fatal signal into a small text note on disk. installNativeCrashCapture fills the static
 * buffers, warms up the unwinder, gives the calling thread an alternate stack and only then hooks
 * the signals. On a crash, onCrash calls writeNote, which streams the signal, the release, the
 * frames and the executable mappings through a NoteWriter. The terminate path writes no note
 * itself: it fills terminateType, which writeNote picks up when the following abort raises
 * SIGABRT. Alternate stacks belong to single threads, so other threads need their own
 * armNativeCrashStack call.
 */
#include "kestrovale/crash/native_crash_capture.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <cxxabi.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Everything the handler reads is prepared here before any crash: a handler
// may only call async-signal-safe functions, so it allocates nothing,
// formats by hand and writes through plain file descriptors.
constexpr int mostFrames = 64;
constexpr size_t signalStackBytes = 64 * 1024;
constexpr int caughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Holds the whole path with its terminator; a folder that does not fit is refused at install, so
// this is never a cut path.
char noteFolder[1024];
char noteRelease[128];
// Empty means that no uncaught exception was recorded, and the note then has no type line.
char terminateType[256];
// Set by the first accepted install and not cleared again, so later installs return false and
// leave the buffers alone.
std::atomic<bool> installed{false};
std::terminate_handler terminateBefore = nullptr;

/// Copies text into a fixed buffer, keeping only printable ASCII so that a
/// note line stays one line.
void copyLine(char *into, size_t size, const char *from)
{
    // The n + 1 bound keeps room for the terminator: with size 4, "abcde" becomes "abc". A null
    // source gives an empty string, and each byte of a multi-byte UTF-8 character becomes its own
    // '?'.
    size_t n = 0;
    for (; from && from[n] != '\0' && n + 1 < size; ++n)
        into[n] = (from[n] >= 0x20 && from[n] < 0x7f) ? from[n] : '?';
    into[n] = '\0';
}

/// A small buffered writer over a file descriptor.
class NoteWriter
{
public:
    // The descriptor is borrowed: the destructor flushes but does not close, so the caller must
    // close it after the writer is gone.
    explicit NoteWriter(int fd) : m_fd(fd) {}
    ~NoteWriter() { flush(); }

    void text(const char *text, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            if (m_used == sizeof m_buffer)
                flush();
            m_buffer[m_used++] = text[i];
        }
    }
    void text(const char *text) { this->text(text, std::strlen(text)); }
    void decimal(long value)
    {
        char digits[24];
        size_t n = 0;
        // Negating in unsigned arithmetic keeps the smallest long valid, whose positive
        // counterpart does not fit in a long.
        unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                            : static_cast<unsigned long>(value);
        // Digits come out lowest first and are written backwards below: 507 is stored as '7', '0',
        // '5'. The do loop runs once even for 0, which gives "0".
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            text("-", 1);
        while (n > 0)
            text(&digits[--n], 1);
    }
    void hex(unsigned long value)
    {
        static constexpr char nibbles[] = "0123456789abcdef";
        char digits[20];
        size_t n = 0;
        do {
            digits[n++] = nibbles[value & 0xf];
            value >>= 4;
        } while (value != 0);
        text("0x", 2);
        while (n > 0)
            text(&digits[--n], 1);
    }
    void flush()
    {
        size_t done = 0;
        // write may take only part of the buffer, so the loop goes on from what was accepted and
        // retries after an interruption.
        while (done < m_used) {
            const ssize_t wrote = ::write(m_fd, m_buffer + done, m_used - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            // On a real error the rest of the buffer is dropped. The reset of m_used still has to
            // happen, as text relies on a flush making room.
            if (wrote <= 0)
                break;
            done += size_t(wrote);
        }
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[1024];
    size_t m_used = 0;
};

/// Opens a new note "pending-<ms>-<pid>.txt"; another thread crashing in the
/// same millisecond takes the next one.
int openNote()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long milliseconds = long(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    // O_EXCL makes open fail with EEXIST when the name is taken, and each of the 16 attempts then
    // moves one millisecond on.
    for (int attempt = 0; attempt < 16; ++attempt, ++milliseconds) {
        char path[sizeof noteFolder + 64];
        int fd = -1;
        {
            size_t n = 0;
            const auto put = [&](const char *text) {
                for (; *text != '\0' && n + 1 < sizeof path; ++text)
                    path[n++] = *text;
            };
            // Expects a value of zero or more, which the clock and the process id supply; there is
            // no sign handling.
            const auto putDecimal = [&](long value) {
                char digits[24];
                size_t count = 0;
                do {
                    digits[count++] = char('0' + value % 10);
                    value /= 10;
                } while (value > 0);
                while (count > 0 && n + 1 < sizeof path)
                    path[n++] = digits[--count];
            };
            put(noteFolder);
            put("/pending-");
            putDecimal(milliseconds);
            put("-");
            putDecimal(long(::getpid()));
            put(".txt");
            path[n] = '\0';
            fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
        // Only a taken name is worth another try. Other errors, such as a missing folder, would
        // come back for each name, so they end the search with -1.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

/// Copies the executable lines of the process's mappings: enough to turn
/// the frames into module offsets later.
void copyExecutableMappings(NoteWriter &note)
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char line[1024];
    size_t length = 0;
    // A line beyond 1024 bytes is left out whole, since a cut one would carry a wrong module name.
    bool overlong = false;
    const auto endLine = [&] {
        // "start-end perms offset dev inode path": the third letter of the
        // permissions says executable.
        const char *perms = static_cast<const char *>(std::memchr(line, ' ', length));
        // perms points at the space before the permissions, so in "7f00-7f80 r-xp ..." perms[1] is
        // 'r' and perms[3] is 'x'. The length check comes first to keep that read inside the
        // current line.
        if (!overlong && perms && size_t(perms - line) + 4 < length && perms[3] == 'x') {
            note.text("map ");
            note.text(line, length);
            note.text("\n");
        }
        length = 0;
        overlong = false;
    };
    char chunk[512];
    for (;;) {
        const ssize_t got = ::read(maps, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n')
                endLine();
            else if (length < sizeof line)
                line[length++] = chunk[i];
            else
                overlong = true;
        }
    }
    // Covers a last line that has no newline after it.
    if (length > 0)
        endLine();
    ::close(maps);
}

// Each line is a name, a space and a value, the form readNativeCrashNote splits on; a change here
// needs the same change there. Without a siginfo the code and address are written as zero.
void writeNote(int signalNumber, const siginfo_t *info, void *context)
{
    const int fd = openNote();
    if (fd < 0)
        return;
    {
        // The inner scope ends the writer before the descriptor is closed, so that its last flush
        // still reaches the file.
        NoteWriter note(fd);
        note.text("signal ");
        note.decimal(signalNumber);
        note.text("\ncode ");
        note.decimal(info ? info->si_code : 0);
        note.text("\naddress ");
        note.hex(info ? reinterpret_cast<unsigned long>(info->si_addr) : 0UL);
        note.text("\n");
        if (noteRelease[0] != '\0') {
            note.text("release ");
            note.text(noteRelease);
            note.text("\n");
        }
        if (terminateType[0] != '\0') {
            note.text("type ");
            note.text(terminateType);
            note.text("\n");
        }
        unw_cursor_t cursor;
        // The flag tells the unwinder that the context comes from a signal, so the first address
        // is the interrupted instruction and not a return address.
        if (context
            && unw_init_local2(&cursor, static_cast<unw_context_t *>(context), UNW_INIT_SIGNAL_FRAME) == 0) {
            for (int frame = 0; frame < mostFrames; ++frame) {
                unw_word_t ip = 0;
                if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0)
                    break;
                note.text("frame ");
                note.hex(ip);
                note.text("\n");
                // Zero means the outermost frame was reached and a negative value means the unwind
                // failed; the frames written so far stay in the note.
                if (unw_step(&cursor) <= 0)
                    break;
            }
        }
        copyExecutableMappings(note);
    }
    ::close(fd);
}

// The signal is blocked while its own handler runs, so the raise at the end stays pending and
// takes the default action once the handler returns.
void onCrash(int signalNumber, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    writeNote(signalNumber, info, context);
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: a fault comes again when
    // the instruction reruns, and a sent signal (abort) is raised once more.
    ::raise(signalNumber);
}

/// The signal stack of one thread, given back when the thread ends.
struct SignalStack {
    void *memory = nullptr;
    ~SignalStack()
    {
        if (!memory)
            return;
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        stack_t current{};
        // The stack must be disabled before it is unmapped, or a later signal would be delivered
        // onto freed memory. The comparison leaves alone a stack that something else has set on
        // this thread since.
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory)
            ::sigaltstack(&none, nullptr);
        ::munmap(memory, signalStackBytes);
    }
};

// Runs as the terminate handler, in ordinary context, so allocating is allowed here. The earlier
// handler normally does not return; abort covers the case where there is none or it does.
void noteTerminateType()
{
    noteUncaughtExceptionType();
    if (terminateBefore)
        terminateBefore();
    std::abort();
}

} // namespace

void noteUncaughtExceptionType()
{
    // Cleared first, so that a terminate without an active exception does not report the type of
    // an earlier one.
    terminateType[0] = '\0';
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        // "St13runtime_error" becomes "std::runtime_error"; if demangling fails, the raw name is
        // kept. The demangled text comes from malloc, and free accepts the null of a failure.
        copyLine(terminateType, sizeof terminateType, status == 0 && demangled ? demangled : type->name());
        std::free(demangled);
    }
}

QString nativeCrashFolder(const QString &cacheFolder)
{
    return cacheFolder + u"/crash-native"_s;
}

// Without its own stack a thread that overflows its normal one has no room left to run the
// handler. Repeated calls on one thread do nothing once a stack is set, and a failure is silent
// and can be tried again.
void armNativeCrashStack()
{
    thread_local SignalStack stack;
    if (stack.memory)
        return;
    void *memory = ::mmap(nullptr, signalStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                          0);
    if (memory == MAP_FAILED)
        return;
    stack_t alternate{};
    alternate.ss_sp = memory;
    alternate.ss_size = signalStackBytes;
    if (::sigaltstack(&alternate, nullptr) != 0) {
        ::munmap(memory, signalStackBytes);
        return;
    }
    // Recorded only after sigaltstack accepted it, so the destructor never unmaps memory a second
    // time.
    stack.memory = memory;
}

bool installNativeCrashCapture(const QString &folder, const std::optional<QString> &release)
{
    const QByteArray encodedFolder = folder.toLocal8Bit();
    // Checked before installed is claimed, so that a refused folder does not block a later call
    // with a good one.
    if (encodedFolder.isEmpty() || size_t(encodedFolder.size()) >= sizeof noteFolder)
        return false;
    if (installed.exchange(true))
        return false;
    // The extra byte is the terminator that QByteArray keeps after its data.
    std::memcpy(noteFolder, encodedFolder.constData(), size_t(encodedFolder.size()) + 1);
    copyLine(noteRelease, sizeof noteRelease, release ? release->toUtf8().constData() : "");
    ::mkdir(noteFolder, 0700);

    // No shared cache in the unwinder: its global cache takes a lock that
    // the crashed thread may hold. One unwind now does its lazy set-up
    // outside any handler.
    unw_set_caching_policy(unw_local_addr_space, UNW_CACHE_NONE);
    unw_context_t context;
    unw_cursor_t cursor;
    if (unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0)
        unw_step(&cursor);

    armNativeCrashStack();
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    // SA_ONSTACK moves the handler to the alternate stack, SA_SIGINFO supplies the code and
    // address, and SA_RESETHAND limits it to one run per signal.
    action.sa_flags = SA_ONSTACK | SA_SIGINFO | SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    // Done last, because from here on the handler may run at any moment and needs the buffers
    // filled. Signal actions hold for the whole process, unlike the stack above.
    for (const int signalNumber : caughtSignals)
        ::sigaction(signalNumber, &action, nullptr);
    return true;
}

void installNativeTerminateNote()
{
    const std::terminate_handler before = std::set_terminate(noteTerminateType);
    // On a second call the handler already in place is our own; keeping it as the earlier one
    // would make noteTerminateType call itself without end.
    if (before != noteTerminateType)
        terminateBefore = before;
}

} // namespace kestrovale
