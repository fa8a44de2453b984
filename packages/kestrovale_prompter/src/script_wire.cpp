#include "kestrovale/prompter/script_wire.h"

#include "kestrovale/domain/script_versions.h"
#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/session/session_hash.h"

#include "script_value_cache.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace kestrovale {

namespace {

std::atomic<std::uint64_t> hashesComputed{0};

std::optional<QString> formatOf(const Script &script)
{
    if (!script.format())
        return std::nullopt;
    QString fmt = script.format()->encode();
    if (fmt.isEmpty())
        return std::nullopt;
    return fmt;
}

ScriptValueCache<QString> &hashCache()
{
    static ScriptValueCache<QString> cache;
    return cache;
}

ScriptValueCache<SessionScriptMessage> &messageCache()
{
    static ScriptValueCache<SessionScriptMessage> cache;
    return cache;
}

int clampWord(int word, int wordCount)
{
    return wordCount <= 0 ? 0 : std::clamp(word, 0, wordCount - 1);
}

} // namespace

QString desktopScriptHashOf(const Script &script)
{
    return hashCache().get(script, [](const Script &value) {
        hashesComputed.fetch_add(1, std::memory_order_relaxed);
        return sessionScriptHash(value.text(), formatOf(value));
    });
}

std::uint64_t desktopScriptHashesComputed()
{
    return hashesComputed.load(std::memory_order_relaxed);
}

QList<ScriptVersionMessage> desktopVersionsOf(const Script &script)
{
    QList<ScriptVersionMessage> messages;
    if (script.versions().isEmpty() || !ScriptVersions::hasBlocks(script))
        return messages;
    const QString hash = desktopScriptHashOf(script);
    for (const ScriptVersion &version : script.versions()) {
        QStringList blocks;
        for (const std::optional<QString> &text : ScriptVersions::versionTexts(script, version.lang))
            blocks.append(text.value_or(QString()));
        messages.append({.orig = hash,
                         .lang = version.lang,
                         .blocks = blocks,
                         .ids = script.blockIds().value_or(QStringList()),
                         .strip = false});
    }
    return messages;
}

SessionScriptMessage desktopScriptOf(const Script &script)
{
    return messageCache().get(script, [](const Script &value) {
        return SessionScriptMessage{.id = value.id(),
                                    .title = value.title(),
                                    .lang = value.languageCode(),
                                    .text = value.text(),
                                    .readers = value.readers(),
                                    .hash = desktopScriptHashOf(value),
                                    .fmt = formatOf(value),
                                    .versions = desktopVersionsOf(value)};
    });
}

SessionSnapshot desktopSnapshotOf(const PrompterPlayback &playback, const Script &script,
                                  const std::optional<SnapshotLook> &look, SessionMode mode, SessionPhase phase,
                                  const QStringList &presentTargets, const std::optional<QString> &voiceCause,
                                  const PrompterScript &prompterScript)
{
    SessionSnapshot snapshot;
    snapshot.rev = 0;
    snapshot.scriptId = script.id();
    snapshot.contentHash = desktopScriptHashOf(script);
    snapshot.mode = mode;
    snapshot.phase = phase;
    snapshot.playing = playback.playing;
    snapshot.speed = playback.speed;
    snapshot.fontScale = playback.fontSize / PrompterPlayback::baseFontSize;
    snapshot.position = wirePositionOf(prompterScript, playback.position);
    snapshot.resetNonce = playback.resetNonce;
    snapshot.readingMode = look ? look->readingMode : QStringLiteral("glow");
    snapshot.highlightLead = look ? look->highlightLead : 0;
    snapshot.readingLine = look ? look->readingLineVisible : true;
    snapshot.readingLinePos = look ? look->readingLine : defaultReadingLine;
    snapshot.pills = false;
    snapshot.theme = look ? look->themeId : QStringLiteral("classic");
    snapshot.presentTo = presentTargets;
    snapshot.voiceCause = voiceCause;
    return snapshot;
}

PrompterPlayback applyCommand(const SessionCommand &command, const PrompterPlayback &playback, int wordCount,
                              const PrompterScript &prompterScript)
{
    using P = PrompterPlayback;
    const auto font = [](double size) { return std::clamp(size, P::minFontSize, P::maxFontSize); };
    const auto speed = [](double value) { return std::clamp(value, P::minSpeed, P::maxSpeed); };
    return std::visit(
        [&](const auto &c) -> PrompterPlayback {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, SeekTo>) {
                const qint64 token = std::clamp<qint64>(c.pos, 0, std::numeric_limits<int>::max());
                return playback.copyWith(
                    {.position = clampWord(wordOfWirePosition(prompterScript, int(token)), wordCount)});
            } else if constexpr (std::is_same_v<C, NudgeFontScale>) {
                return playback.copyWith({.fontSize = font(playback.fontSize + c.delta * P::baseFontSize)});
            } else if constexpr (std::is_same_v<C, SetFontScale>) {
                return playback.copyWith({.fontSize = font(c.scale * P::baseFontSize)});
            } else if constexpr (std::is_same_v<C, NudgeSpeed>) {
                return playback.copyWith({.speed = speed(playback.speed + c.delta)});
            } else if constexpr (std::is_same_v<C, SetSpeed>) {
                return playback.copyWith({.speed = speed(c.speed)});
            } else if constexpr (std::is_same_v<C, ResetCommand>) {
                return playback.copyWith({.position = 0, .resetNonce = playback.resetNonce + 1});
            } else if constexpr (std::is_same_v<C, TogglePlay>) {
                return playback.copyWith({.playing = !playback.playing});
            } else if constexpr (std::is_same_v<C, PauseCommand>) {
                return playback.copyWith({.playing = false});
            } else if constexpr (std::is_same_v<C, PlayCommand>) {
                return playback.copyWith({.playing = true});
            } else {
                return playback; // SetMode
            }
        },
        command);
}

Script scriptOfWire(const SessionScriptMessage &message)
{
    ScriptFields fields{.id = message.id,
                        .title = message.title,
                        .source = ScriptSource::local,
                        .languageCode = message.lang,
                        .text = message.text,
                        .readers = message.readers,
                        .updatedAt = DateTime::fromMillisecondsSinceEpoch(0, false),
                        .coverColor = 0};
    if (message.fmt)
        fields.format = ScriptFormat::decode(*message.fmt, message.text);
    return Script(std::move(fields));
}

PrompterScript prompterScriptOfWire(const SessionScriptMessage &message)
{
    return PrompterScript::of(scriptOfWire(message));
}

} // namespace kestrovale
