/*
 * Serves the texts of a shared library as media items, each one the UTF-8 JSON of a script.
 * Listing and reading encode the script anew, so the size told and the bytes sent agree only while
 * the text is unchanged. Without a library the list is empty and a read fails.
 */
#include "kestrovale/connectivity/desktop_script_media_source.h"

#include "kestrovale/data/script_json.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopScriptMediaSource::DesktopScriptMediaSource(std::shared_ptr<SharedLibrary> library)
    : m_library(std::move(library))
{
}

QByteArray DesktopScriptMediaSource::bytesOf(const Script &script)
{
    return ScriptJson::encode(script).toUtf8();
}

SessionMediaItem DesktopScriptMediaSource::itemOf(const Script &script)
{
    return SessionMediaItem{
        .id = script.id(),
        .name = script.title(),
        .size = bytesOf(script).size(),
        .kind = u"script"_s,
    };
}

QCoro::Task<QList<SessionMediaItem>> DesktopScriptMediaSource::list()
{
    QList<SessionMediaItem> items;
    if (m_library) {
        for (const Script &script : m_library->scripts())
            items.append(itemOf(script));
    }
    co_return items;
}

QCoro::Task<Result<void, SessionMediaReadFailure>> DesktopScriptMediaSource::read(QString itemId,
                                                                                  qint64 offset,
                                                                                  PieceSink piece)
{
    const std::optional<Script> script = m_library ? m_library->script(itemId) : std::nullopt;
    if (!script)
        co_return SessionMediaReadFailure{u"script "_s + itemId + u" is unavailable"_s};
    const QByteArray bytes = bytesOf(*script);
    // An offset equal to the size is accepted and yields no piece: the reader already has
    // everything.
    if (offset < 0 || offset > bytes.size())
        co_return SessionMediaReadFailure{u"offset "_s + QString::number(offset) + u" is out of range"_s};
    for (qint64 at = offset; at < bytes.size(); at += pieceBytes) {
        // A sink that answers false ends the read early, which still counts as success. The last
        // piece may be shorter than the others.
        if (!piece(bytes.mid(at, pieceBytes)))
            break;
    }
    co_return {};
}

} // namespace kestrovale
