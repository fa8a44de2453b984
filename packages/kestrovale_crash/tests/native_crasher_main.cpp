// The program the native capture tests crash: installs the capture over a
// folder, then ends the way it is told to.
//
//   native_crasher <folder> segv          a bad write on the main thread
//   native_crasher <folder> segv-worker   the same on a second thread
//   native_crasher <folder> abort         abort()
//   native_crasher <folder> throw         an exception nobody catches
#include "kestrovale/crash/native_crash_capture.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

// Not inlined and not instrumented, so that the fault is this function's own
// instruction and the tests can find it by name.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void kestrovale_crash_here(int at)
{
    volatile int *bad = reinterpret_cast<volatile int *>(std::uintptr_t(at));
    *bad = 1;
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    if (!kestrovale::installNativeCrashCapture(QString::fromLocal8Bit(argv[1]), u"1.4.0+812"_s))
        return 3;
    kestrovale::installNativeTerminateNote();
    const char *how = argv[2];
    if (std::strcmp(how, "segv") == 0) {
        kestrovale_crash_here(16);
    } else if (std::strcmp(how, "segv-worker") == 0) {
        std::thread worker([] {
            kestrovale::armNativeCrashStack();
            kestrovale_crash_here(16);
        });
        worker.join();
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "throw") == 0) {
        throw std::runtime_error("token=sk-live-123 in /home/someone/script.md");
    }
    return 4;
}
