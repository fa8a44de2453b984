#include "handoff_phone.h"

#include "kestrovale/connectivity/session_channel_services.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

void PhoneOffer::addText(const QString &id, const QString &title, const QString &text)
{
    const Script script(ScriptFields{.id = id,
                                     .title = title,
                                     .languageCode = u"en"_s,
                                     .text = text,
                                     .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000,
                                                                                       true),
                                     .coverColor = 0xFF336699});
    const QByteArray json = ScriptJson::encode(script).toUtf8();
    items.append(SessionMediaItem{.id = id, .name = title, .size = json.size(), .kind = u"script"_s});
    bytes.insert(id, json);
}

void PhoneOffer::addMedia(const QString &id, const QString &name, const QString &kind, QByteArray data,
                          std::optional<qint64> durationMs)
{
    items.append(SessionMediaItem{.id = id,
                                  .name = name,
                                  .size = data.size(),
                                  .kind = kind,
                                  .durationMs = durationMs});
    bytes.insert(id, std::move(data));
}

QList<SessionMessage> PhoneOffer::answer(const SessionMessage &heard) const
{
    if (const auto *list = std::get_if<MediaListRequest>(&heard))
        return {MediaListResponse{.req = list->req, .items = items}};
    if (const auto *fetch = std::get_if<MediaFetchRequest>(&heard)) {
        QList<SessionMessage> chunks;
        for (const MediaChunkMessage &chunk : mediaChunksOf(fetch->x, bytes.value(fetch->id), fetch->off)) {
            chunks.append(chunk);
            if (held.contains(fetch->id))
                break;
        }
        return chunks;
    }
    return {};
}

HandoffHub::HandoffHub()
{
    f.settings.channelServices = sessionChannelServices({.timers = f.clock, .wallClock = f.clock});
    library = std::make_shared<FileScriptRepository>(f.folder.filePath(u"scripts"_s),
                                                     FileScriptRepositorySettings{.seedDemoContent = false});
    f.settings.scripts = library;
    mediaFolder = f.folder.filePath(u"media"_s);
    QDir().mkpath(mediaFolder);
    media = std::make_shared<LocalMediaLibrary>(mediaFolder, f.folder.filePath(u"media_cache"_s),
                                                std::make_shared<FakeVideoPipeline>());
    f.build();
    f.host();
}

HandoffHub::~HandoffHub() = default;

std::unique_ptr<ScriptedPeer> HandoffHub::join(const QString &deviceId, const QString &name)
{
    auto peer = f.run(ScriptedPeer::dial(
        QUrl(u"ws://127.0.0.1:%1"_s.arg(*f.hub->hostPort())),
        MemberSessionSettings{.deviceId = deviceId, .deviceName = name, .credential = f.hub->pin()}, f.clock,
        [this](const SessionMessage &heard) { return offer.answer(heard); }));
    if (peer)
        f.stepUntil([&] { return f.hub->channelOf(deviceId) != nullptr; });
    return peer;
}

void HandoffHub::settle()
{
    const qint64 until = f.clock->nowMicroseconds() + 300'000;
    f.stepUntil([&] { return f.clock->nowMicroseconds() >= until; });
}

QStringList HandoffHub::libraryTitles()
{
    std::unique_ptr<ScriptStream> stream = library->watchScripts();
    std::optional<QStringList> titles;
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged, stream.get(),
                     [&](const QList<Script> &all) {
                         QStringList seen;
                         for (const Script &script : all)
                             seen.append(script.title());
                         seen.sort();
                         titles = seen;
                     });
    stream->listen();
    f.stepUntil([&] { return titles.has_value(); });
    return titles.value_or(QStringList{u"(no list)"_s});
}

} // namespace kestrovale::testing
