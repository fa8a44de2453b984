/*
 * Sends two file requests, trash and startDrag, over a method channel and turns each reply into a
 * yes or a no. Both build a map of arguments and hand it to ask, which awaits the channel and
 * tells a failed call from a refusal.
 */
#include "kestrovale/media_library/media_file_actions.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

MediaFileActions::MediaFileActions(MethodChannel channel) : m_channel(std::move(channel)) {}

QCoro::Task<Result<bool, MethodResult>> MediaFileActions::trash(QString path) const
{
    auto asking = ask(u"trash"_s, Value::map({{u"path"_s, path}}));
    co_return co_await std::move(asking);
}

QCoro::Task<Result<bool, MethodResult>> MediaFileActions::startDrag(QString path,
                                                                    std::optional<QByteArray> preview) const
{
    ValueMap arguments{{u"path"_s, Value(path)}};
    // Without a preview the key is left out of the map altogether, not sent as an empty value.
    if (preview)
        arguments.append({u"preview"_s, Value(*preview)});
    auto asking = ask(u"startDrag"_s, Value(std::move(arguments)));
    co_return co_await std::move(asking);
}

QCoro::Task<Result<bool, MethodResult>> MediaFileActions::ask(QString method, Value arguments) const
{
    auto invoking = m_channel.invokeTolerant(std::move(method), std::move(arguments));
    const auto answer = co_await std::move(invoking);
    if (!answer)
        co_return answer.error();
    // An empty answer, or anything but true, is no.
    co_return answer->asBool().value_or(false);
}

} // namespace kestrovale
