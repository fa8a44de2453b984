#include "kestrovale/session/services/text_mover.h"

namespace kestrovale {

namespace {

using Settings = std::shared_ptr<const TextMoverSettings>;

QString verdictWord(TextMoveVerdict verdict)
{
    switch (verdict) {
    case TextMoveVerdict::kept:
        return QStringLiteral("kept");
    case TextMoveVerdict::released:
        return QStringLiteral("released");
    case TextMoveVerdict::changed:
        return QStringLiteral("changed");
    case TextMoveVerdict::held:
        return QStringLiteral("held");
    case TextMoveVerdict::missing:
        return QStringLiteral("missing");
    case TextMoveVerdict::refused:
        break;
    }
    return QStringLiteral("refused");
}

bool confirmsRelease(const std::optional<TextMoveAnswer> &answer)
{
    return answer
        && (answer->verdict == TextMoveVerdict::released || answer->verdict == TextMoveVerdict::missing);
}

void log(const Settings &settings, const QString &line)
{
    if (settings->log)
        settings->log(line);
}

/// The same ask, under the same request id, until an answer comes, the
/// patience runs out or the device cannot be reached again.
QCoro::Task<TextMoveReply> askPatiently(Settings settings, QString deviceKey, TextMoveAsk ask)
{
    const qint64 deadline = settings->clock->nowMicroseconds() + settings->patience.count();
    bool sent = false;
    for (int attempt = 0; attempt < settings->tries; ++attempt) {
        auto asking = settings->ask(deviceKey, ask);
        const TextMoveReply reply = co_await asking;
        sent = sent || reply.sent;
        if (reply.answer)
            co_return TextMoveReply{sent, reply.answer};
        if (settings->clock->nowMicroseconds() > deadline)
            break;
        auto reaching = settings->reach(deviceKey, settings->reachWithin);
        if (!co_await reaching)
            break;
    }
    co_return TextMoveReply{sent, std::nullopt};
}

} // namespace

TextMover::TextMover(TextMoverSettings settings)
    : m_settings(std::make_shared<const TextMoverSettings>(std::move(settings)))
{
}

QCoro::Task<TextMoveOutcome> TextMover::give(QString deviceKey, ReadLocal read, DeleteLocal remove)
{
    const Settings settings = m_settings;
    auto reading = read();
    const std::optional<LibraryEntry> entry = co_await reading;
    if (!entry)
        co_return TextMoveOutcome::refused;
    const QString head = QStringLiteral("give %1 → %2: ").arg(entry->id, deviceKey);
    auto reaching = settings->reach(deviceKey, settings->reachWithin);
    if (!co_await reaching) {
        log(settings, head + u"unreachable");
        co_return TextMoveOutcome::unreachable;
    }
    const TextMoveAsk ask{settings->ids->next(u"move"), TextMoveKind::give, {}, 0, entry->json};
    auto asking = askPatiently(settings, deviceKey, ask);
    const TextMoveReply reply = co_await asking;
    if (!reply.answer) {
        log(settings, head + (reply.sent ? u"no answer (unconfirmed)" : u"never sent (unreachable)"));
        co_return reply.sent ? TextMoveOutcome::unconfirmed : TextMoveOutcome::unreachable;
    }
    const TextMoveAnswer answer = *reply.answer;
    if (answer.verdict != TextMoveVerdict::kept || answer.id.isEmpty()) {
        log(settings, head + verdictWord(answer.verdict));
        co_return TextMoveOutcome::refused;
    }
    auto rereading = read();
    const std::optional<LibraryEntry> now = co_await rereading;
    if (!now) {
        log(settings, head + u"kept, already gone here");
        co_return TextMoveOutcome::moved;
    }
    if (now->rev == entry->rev && now->json == entry->json) {
        auto removing = remove(entry->id);
        co_await removing;
        log(settings, head + u"moved, " + answer.id + u" there");
        co_return TextMoveOutcome::moved;
    }
    // Edited here while the device stored it: the edit wins, so the copy
    // there is asked back.
    const TextMoveAsk back{settings->ids->next(u"move"), TextMoveKind::release, answer.id, answer.rev,
                           std::nullopt};
    auto askingBack = askPatiently(settings, deviceKey, back);
    const TextMoveReply backReply = co_await askingBack;
    if (confirmsRelease(backReply.answer)) {
        log(settings, head + u"edited here meanwhile, copy taken back");
        co_return TextMoveOutcome::refused;
    }
    const QString why = backReply.answer ? verdictWord(backReply.answer->verdict)
                                         : QStringLiteral("no answer");
    log(settings, head + u"edited here meanwhile, copy left there (" + why + u')');
    co_return TextMoveOutcome::unconfirmed;
}

QCoro::Task<TextTakeResult> TextMover::take(QString deviceKey, QString scriptId, qint64 rev, QString json,
                                            ImportLocal import, DeleteLocal remove)
{
    const Settings settings = m_settings;
    const QString head = QStringLiteral("take %1 ← %2: ").arg(scriptId, deviceKey);
    auto reaching = settings->reach(deviceKey, settings->reachWithin);
    if (!co_await reaching) {
        log(settings, head + u"unreachable");
        co_return TextTakeResult{TextMoveOutcome::unreachable, std::nullopt};
    }
    auto importing = import(json);
    const std::optional<QString> copy = co_await importing;
    if (!copy) {
        // Nothing was copied, so the device is not asked to let go.
        log(settings, head + u"copy failed here");
        co_return TextTakeResult{TextMoveOutcome::refused, std::nullopt};
    }
    const TextMoveAsk ask{settings->ids->next(u"move"), TextMoveKind::release, scriptId, rev, std::nullopt};
    auto asking = askPatiently(settings, deviceKey, ask);
    const TextMoveReply reply = co_await asking;
    if (confirmsRelease(reply.answer)) {
        log(settings, head + verdictWord(reply.answer->verdict) + u", moved");
        co_return TextTakeResult{TextMoveOutcome::moved, copy};
    }
    if (reply.answer) {
        auto removing = remove(*copy);
        co_await removing;
        log(settings, head + verdictWord(reply.answer->verdict) + u", copy rolled back");
        co_return TextTakeResult{TextMoveOutcome::refused, std::nullopt};
    }
    if (reply.sent) {
        log(settings, head + u"no answer, both kept");
        co_return TextTakeResult{TextMoveOutcome::unconfirmed, copy};
    }
    auto removing = remove(*copy);
    co_await removing;
    log(settings, head + u"never sent, copy rolled back");
    co_return TextTakeResult{TextMoveOutcome::unreachable, std::nullopt};
}

} // namespace kestrovale
