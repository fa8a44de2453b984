// The real capture over a private PulseAudio daemon: its own runtime
// folder, a pipe source as the default input, started and stopped by the
// test. The capture runs in a child process (`kestrovale_capture_check`).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLimitMs = 20000;

/// Waits (on the process's own signals) until `output` of the process
/// holds `marker`, or the process ended.
bool waitForOutput(QProcess &process, QByteArray &output, const QByteArray &marker, bool standardError)
{
    QDeadlineTimer deadline(kLimitMs);
    process.setReadChannel(standardError ? QProcess::StandardError : QProcess::StandardOutput);
    while (!output.contains(marker)) {
        output += standardError ? process.readAllStandardError() : process.readAllStandardOutput();
        if (output.contains(marker))
            break;
        if (process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        process.waitForReadyRead(int(deadline.remainingTime()));
    }
    return true;
}

class PrivateSoundServer
{
public:
    bool start()
    {
        if (!m_folder.isValid())
            return false;
        const QString root = m_folder.path();
        QDir(root).mkpath(u"runtime"_s);
        QFile::setPermissions(root + u"/runtime"_s,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = root + u"/runtime/native"_s;
        m_fifo = root + u"/mic.fifo"_s;
        QFile config(root + u"/default.pa"_s);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(
            u"load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
            "load-module module-pipe-source source_name=test_mic file=%2 format=s16le rate=16000 channels=1\n"
            "set-default-source test_mic\n"_s.arg(m_socket, m_fifo)
                .toUtf8());
        config.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, root);
        environment.insert(u"XDG_RUNTIME_DIR"_s, root + u"/runtime"_s);
        environment.insert(u"PULSE_RUNTIME_PATH"_s, root + u"/runtime"_s);
        environment.insert(u"PULSE_STATE_PATH"_s, root + u"/state"_s);
        environment.remove(u"PULSE_SERVER"_s);
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProgram(u"pulseaudio"_s);
        m_daemon.setArguments({u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--use-pid-file=no"_s,
                               u"--disable-shm=yes"_s, u"--log-target=stderr"_s, u"--log-level=info"_s,
                               u"-F"_s, config.fileName()});
        m_daemon.start();
        if (!m_daemon.waitForStarted(kLimitMs))
            return false;
        QByteArray log;
        const bool ready = waitForOutput(m_daemon, log, "Daemon startup complete", true);
        if (!ready)
            ADD_FAILURE() << "pulseaudio did not start: " << log.toStdString();
        return ready;
    }

    ~PrivateSoundServer()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_daemon.processId()), SIGTERM);
            if (!m_daemon.waitForFinished(kLimitMs)) {
                ::kill(pid_t(m_daemon.processId()), SIGKILL);
                m_daemon.waitForFinished(kLimitMs);
            }
        }
    }

    QString server() const { return u"unix:"_s + m_socket; }
    QString fifo() const { return m_fifo; }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_socket;
    QString m_fifo;
    QProcess m_daemon;
};

QProcessEnvironment clientEnvironment(const QString &server, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PULSE_SERVER"_s, server);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_RUNTIME_DIR"_s, home);
    environment.remove(u"PULSE_RUNTIME_PATH"_s);
    return environment;
}

/// Samples that differ all along, so a slice shows where it came from.
QByteArray patternPcm(int samples)
{
    QByteArray bytes;
    quint32 state = 12345;
    for (int index = 0; index < samples; ++index) {
        state = state * 1664525u + 1013904223u;
        const auto value = quint16(state >> 16);
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    }
    return bytes;
}

TEST(RealCapture, pcmWrittenIntoThePipeArrivesUnchanged)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());

    const QString heardPath = server.folder() + u"/heard.raw"_s;
    constexpr int kWanted = 32000; // one second at 16 kHz mono
    QProcess check;
    check.setProcessEnvironment(clientEnvironment(server.server(), server.folder()));
    check.start(QString::fromUtf8(KESTROVALE_CAPTURE_CHECK), {QString::number(kWanted), heardPath});
    ASSERT_TRUE(check.waitForStarted(kLimitMs));
    QByteArray output;
    ASSERT_TRUE(waitForOutput(check, output, "\n", false))
        << output.toStdString() << check.readAllStandardError().toStdString();
    EXPECT_TRUE(output.startsWith("opened 16000 1 ")) << output.toStdString();

    // Four seconds, written while the capture runs; a capture that started a
    // little late hears a later slice of the same bytes.
    const QByteArray written = patternPcm(4 * 16000);
    std::thread writer([path = QFile::encodeName(server.fifo()), &written] {
        const int fd = ::open(path.constData(), O_WRONLY);
        if (fd < 0)
            return;
        qsizetype done = 0;
        while (done < written.size()) {
            const ssize_t step = ::write(fd, written.constData() + done,
                                         size_t(std::min<qsizetype>(3200, written.size() - done)));
            if (step <= 0)
                break;
            done += step;
        }
        ::close(fd);
    });
    const bool finished = check.waitForFinished(kLimitMs);
    writer.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();

    QFile heardFile(heardPath);
    ASSERT_TRUE(heardFile.open(QIODevice::ReadOnly));
    const QByteArray heard = heardFile.readAll();
    ASSERT_EQ(heard.size(), kWanted);
    const qsizetype at = written.indexOf(heard);
    EXPECT_GE(at, 0) << "the captured bytes are not a slice of the written ones";
    EXPECT_EQ(at % 2, 0);
}

TEST(RealCapture, withoutASoundServerOpeningFailsAsAClassifiedFault)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess check;
    check.setProcessEnvironment(clientEnvironment(u"unix:"_s + home.path() + u"/no-such-socket"_s,
                                                  home.path()));
    check.start(QString::fromUtf8(KESTROVALE_CAPTURE_CHECK), {u"3200"_s, home.path() + u"/heard.raw"_s});
    ASSERT_TRUE(check.waitForFinished(kLimitMs));
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 3);
    EXPECT_TRUE(check.readAllStandardOutput().startsWith("fault serviceDown "));
}

} // namespace
