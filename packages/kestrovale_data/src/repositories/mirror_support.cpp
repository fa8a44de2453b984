/*
 * Derives the colour and title of a mirrored script from its id and name alone, and turns a script
 * stream, which may report many times, into one list that a coroutine can wait for.
 */
#include "mirror_support.h"

#include "kestrovale/core/fnv1a.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/white_space.h"

#include <QCoreApplication>

#include <array>

namespace kestrovale::mirror {

namespace {

constexpr std::array<qint64, 6> coverPalette{0xFFFF375F, 0xFF0A84FF, 0xFF30D158,
                                             0xFFFF9F0A, 0xFFBF5AF2, 0xFF64D2FF};

} // namespace

qint64 coverColorFor(const QString &scriptId)
{
    Fnv1a64 hash;
    hash.feedUtf16LowByteFirst(scriptId);
    // A hash of 13 picks 13 % 6 = 1, the second colour. Reordering or resizing the palette gives
    // existing ids other colours.
    return coverPalette[hash.value() % coverPalette.size()];
}

QCoro::Task<QList<Script>> firstListOf(ScriptRepository &store)
{
    const std::unique_ptr<ScriptStream> stream = store.watchScripts();
    const auto answer = QueuedOneShot<QList<Script>>::make(QCoreApplication::instance());
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged,
                     [answer](const QList<Script> &scripts) { answer->complete(scripts); });
    QObject::connect(stream.get(), &ScriptStream::failed,
                     [answer](const RepositoryError &) { answer->complete({}); });
    // Listening starts after both handlers are connected, so an answer given during this call is
    // not lost.
    stream->listen();
    auto waiting = answer->wait();
    co_return co_await waiting;
}

QString titleOrUntitled(const QString &name)
{
    return trimText(name).isEmpty() ? QStringLiteral("Untitled") : name;
}

} // namespace kestrovale::mirror
