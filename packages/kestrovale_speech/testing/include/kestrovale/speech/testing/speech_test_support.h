#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace kestrovale::testing {

/// How long a test lets a program it started run.
constexpr int safetyLimitMs = 20000;

inline QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

/// Deterministic bytes that differ at every offset within a file.
inline QByteArray patternBytes(qsizetype size, char seed = 'a')
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype index = 0; index < size; ++index)
        bytes[index] = char((index * 7 + seed + index / 251) & 0xff);
    return bytes;
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool exists(const QString &path)
{
    return QFile::exists(path);
}

inline SpeechModelSpec testPack(const QString &id, QList<ModelRelease> releases,
                                QStringList languages = {u"de"_qs})
{
    return SpeechModelSpec{.id = id,
                           .displayName = id,
                           .family = SpeechModelFamily::nemoOfflineCtc,
                           .residentMb = 10,
                           .languages = std::move(languages),
                           .releases = std::move(releases)};
}

template <typename T>
QCoro::Task<void> collectInto(QCoro::Task<T> &task, std::optional<T> &out)
{
    out.emplace(co_await task);
}

inline QCoro::Task<void> collectInto(QCoro::Task<void> &task, std::optional<bool> &out)
{
    co_await task;
    out = true;
}

/// Runs a task to its end in virtual time: whenever the code under test
/// waits for a retry delay, or the server holds a request it will never
/// answer, the clock moves on to the next timer.
template <typename T>
T drive(QCoro::Task<T> &task, VirtualClock &clock, const std::function<int()> &hangs = {},
        const std::function<void()> &acknowledgeHangs = {},
        std::chrono::microseconds timeout = std::chrono::seconds(60))
{
    const auto waitingOnTimer = [&] {
        for (const auto delay : clock.pendingDelays()) {
            if (delay != timeout)
                return true;
        }
        return false;
    };
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> out;
    const auto collecting = collectInto(task, out);
    while (!collecting.isReady()) {
        // A held request times out only once the code under test waits for
        // its answer (and not while, say, a piece is being appended).
        const auto heldAndWaiting = [&] { return hangs && hangs() > 0 && clock.hasPendingTimerOf(timeout); };
        const bool moved = waitUntil([&] {
            return collecting.isReady() || waitingOnTimer() || heldAndWaiting();
        });
        if (!moved) {
            ADD_FAILURE() << "the task neither ended nor waited on a timer";
            break;
        }
        // What is already queued runs before time moves.
        QEventLoop settling;
        for (int round = 0; round < 1000 && settling.processEvents(QEventLoop::AllEvents); ++round) {}
        if (collecting.isReady())
            break;
        if (heldAndWaiting()) {
            acknowledgeHangs();
            clock.advance(timeout);
        } else if (waitingOnTimer()) {
            clock.advanceToNextTimer();
        }
    }
    if constexpr (!std::is_void_v<T>) {
        if (!out)
            throw std::runtime_error("the task did not end");
        return std::move(*out);
    }
}

} // namespace kestrovale::testing
