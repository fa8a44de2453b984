// A child process of the capture test: opens the system's microphone
// through the real capture and writes what it hears to a file. Each run
// gets a process of its own, because the sound library connects to its
// server once per process.
//
//   kestrovale_capture_check <bytes> <output file>
//
// Prints "opened <rate> <channels> <device>" once the capture runs, and
// exits 0 after writing <bytes> bytes; prints "fault <name>" and exits 3
// when the microphone does not open.

#include "kestrovale/speech/microphone_capture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const char *faultName(kestrovale::MicrophoneFault fault)
{
    using kestrovale::MicrophoneFault;
    switch (fault) {
    case MicrophoneFault::refused:
        return "refused";
    case MicrophoneFault::inUse:
        return "inUse";
    case MicrophoneFault::noDevice:
        return "noDevice";
    case MicrophoneFault::serviceDown:
        return "serviceDown";
    case MicrophoneFault::unsupportedFormat:
        return "unsupportedFormat";
    case MicrophoneFault::other:
        return "other";
    }
    return "?";
}

/// Leaves as the app does: the capture is stopped and disposed before the
/// process ends.
QCoro::Task<void> finish(kestrovale::AudioCaptureFacility &capture, int code)
{
    const auto stopping = capture.stop();
    co_await stopping;
    const auto disposing = capture.dispose();
    co_await disposing;
    QCoreApplication::exit(code);
}

QCoro::Task<void> run(kestrovale::AudioCaptureFacility &capture, QByteArray &heard, qsizetype wanted,
                      QString outputPath)
{
    const auto opening = kestrovale::openMicrophone(capture, kestrovale::voiceCaptureConfiguration,
                                                    kestrovale::windowsDefaultCaptureEndpoint);
    const auto opened = co_await opening;
    if (!opened) {
        if (const auto *failure = std::get_if<kestrovale::MicrophoneStartFailure>(&opened.error()))
            std::printf("fault %s %s\n", faultName(failure->fault), qPrintable(failure->message));
        else
            std::printf("fault permission\n");
        std::fflush(stdout);
        QCoreApplication::exit(3);
        co_return;
    }
    std::printf("opened %d %d %s\n", opened->sampleRate, opened->channels,
                qPrintable(opened->device.value_or(u"-"_s)));
    std::fflush(stdout);
    QObject::connect(opened->audio, &kestrovale::CaptureStream::chunkArrived, qApp,
                     [&capture, &heard, wanted, outputPath](const QByteArray &chunk) {
                         if (heard.size() >= wanted)
                             return;
                         heard.append(chunk);
                         if (heard.size() < wanted)
                             return;
                         QFile out(outputPath);
                         const bool written = out.open(QIODevice::WriteOnly)
                             && out.write(heard.left(wanted)) == wanted;
                         out.close();
                         finish(capture, written ? 0 : 4);
                     });
    QObject::connect(opened->audio, &kestrovale::CaptureStream::ended, qApp,
                     [] { QCoreApplication::exit(5); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const qsizetype wanted = QByteArray(argv[1]).toLongLong();
    const QString output = QString::fromLocal8Bit(argv[2]);
    auto capture = kestrovale::makeQtAudioCapture();
    QByteArray heard;
    QTimer::singleShot(0, &application, [&] { run(*capture, heard, wanted, output); });
    const int code = application.exec();
    capture.reset();
    // Qt 6.4's PulseAudio engine is a static whose destructor frees its
    // server connection while the library's own thread still runs on it,
    // which now and then aborts inside the library. The check's work is
    // written and flushed by now, so it leaves without static destructors.
    std::fflush(nullptr);
    std::_Exit(code);
}
