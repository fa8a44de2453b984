#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/session/session_hash.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

Script scriptOf(const QString &text, std::optional<ScriptFormat> format = ScriptFormat::notGiven(),
                QString id = u"s1"_s)
{
    return Script(ScriptFields{.id = std::move(id),
                               .title = u"Title"_s,
                               .languageCode = u"en"_s,
                               .text = text,
                               .readers = {u"Ann"_s},
                               .format = std::move(format)});
}

// Display words: 0 "Hi," 1 "—" 2 "there" | 3 "(aside)" 4 "end" 5 "!"; the
// dash borrows a token, the note has none: tokens 0 "hi" 1 "there" 2 (silent) 3 "end".
const QString asideText = u"Hi, — there\n\n(aside) end !"_s;
Script asideScript()
{
    return scriptOf(asideText, ScriptFormat({{FormatStyle::note, 13, 20}}, {}, asideText));
}

TEST(ScriptWireTest, TheHashIsWorkedOutOncePerValue)
{
    const Script script = scriptOf(u"one two"_s);
    const std::uint64_t before = desktopScriptHashesComputed();
    const QString hash = desktopScriptHashOf(script);
    const Script copy = script; // the same value
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(desktopScriptHashOf(copy), hash);
    EXPECT_EQ(desktopScriptHashesComputed(), before + 1);

    const Script equal = scriptOf(u"one two"_s);
    EXPECT_EQ(desktopScriptHashOf(equal), hash);
    EXPECT_EQ(desktopScriptHashesComputed(), before + 2);
    EXPECT_EQ(hash, sessionContentHash(u"one two"));
}

TEST(ScriptWireTest, AValueMadeWhereADroppedOneLivedIsHashedAfresh)
{
    const std::uint64_t before = desktopScriptHashesComputed();
    for (int i = 0; i < 200; ++i) {
        const Script script = scriptOf(u"text "_s + QString::number(i));
        EXPECT_EQ(desktopScriptHashOf(script), sessionContentHash(script.text()));
    }
    EXPECT_EQ(desktopScriptHashesComputed(), before + 200);
}

TEST(ScriptWireTest, TheHashCoversTheFormatString)
{
    const Script plain = scriptOf(asideText);
    const Script noted = asideScript();
    EXPECT_EQ(desktopScriptHashOf(plain), sessionContentHash(asideText));
    EXPECT_EQ(desktopScriptHashOf(noted), sessionScriptHash(asideText, noted.format()->encode()));
    EXPECT_NE(desktopScriptHashOf(noted), desktopScriptHashOf(plain));
}

TEST(ScriptWireTest, TheScriptMessageCarriesTheScriptAndComesBackFromTheWire)
{
    const Script noted = asideScript();
    const SessionScriptMessage message = desktopScriptOf(noted);
    EXPECT_EQ(message.id, u"s1"_s);
    EXPECT_EQ(message.title, u"Title"_s);
    EXPECT_EQ(message.lang, u"en"_s);
    EXPECT_EQ(message.text, asideText);
    EXPECT_EQ(message.readers, QStringList{u"Ann"_s});
    EXPECT_EQ(message.hash, desktopScriptHashOf(noted));
    EXPECT_EQ(message.fmt, noted.format()->encode());
    EXPECT_TRUE(message.versions.isEmpty());
    EXPECT_FALSE(desktopScriptOf(scriptOf(u"x"_s)).fmt.has_value());

    const Script back = scriptOfWire(message);
    EXPECT_EQ(back.id(), noted.id());
    EXPECT_EQ(back.text(), noted.text());
    EXPECT_EQ(back.readers(), noted.readers());
    EXPECT_EQ(back.source(), ScriptSource::local);
    EXPECT_EQ(back.coverColor(), 0);
    EXPECT_EQ(back.updatedAt(), DateTime::fromMillisecondsSinceEpoch(0, false));
    EXPECT_EQ(desktopScriptHashOf(back), message.hash);
    EXPECT_EQ(back.format()->encode(), noted.format()->encode());
    // The note still has no token on the receiving side.
    EXPECT_EQ(wirePositionOf(prompterScriptOfWire(message), 4), 3);
}

TEST(ScriptWireTest, ASnapshotWithoutALookCarriesTheDisplayDefaults)
{
    const Script script = asideScript();
    const PrompterScript prompter = PrompterScript::of(script);
    const PrompterPlayback playback{.position = 4, .playing = true, .speed = 1.5, .fontSize = 78, .resetNonce = 2};
    const SessionSnapshot snapshot =
        desktopSnapshotOf(playback, script, std::nullopt, SessionMode::autoScroll, SessionPhase::running,
                          {u"d1"_s}, u"deaf"_s, prompter);
    EXPECT_EQ(snapshot.rev, 0);
    EXPECT_EQ(snapshot.scriptId, u"s1"_s);
    EXPECT_EQ(snapshot.contentHash, desktopScriptHashOf(script));
    EXPECT_EQ(snapshot.mode, SessionMode::autoScroll);
    EXPECT_EQ(snapshot.phase, SessionPhase::running);
    EXPECT_TRUE(snapshot.playing);
    EXPECT_EQ(snapshot.speed, 1.5);
    EXPECT_EQ(snapshot.fontScale, 1.5);
    EXPECT_EQ(snapshot.position, 3); // display word 4 "end" is token 3
    EXPECT_EQ(snapshot.resetNonce, 2);
    EXPECT_EQ(snapshot.readingMode, u"glow"_s);
    EXPECT_EQ(snapshot.highlightLead, 0);
    EXPECT_TRUE(snapshot.readingLine);
    EXPECT_EQ(snapshot.readingLinePos, defaultReadingLine);
    EXPECT_FALSE(snapshot.pills);
    EXPECT_EQ(snapshot.theme, u"classic"_s);
    EXPECT_FALSE(snapshot.themeColors.has_value());
    EXPECT_EQ(snapshot.presentTo, QStringList{u"d1"_s});
    EXPECT_EQ(snapshot.voiceCause, u"deaf"_s);

    const SnapshotLook look{u"plain"_s, 3, false, 0.6, u"paper"_s};
    const SessionSnapshot styled = desktopSnapshotOf(playback, script, look, SessionMode::rirurOzari,
                                                     SessionPhase::paused, {}, std::nullopt, prompter);
    EXPECT_EQ(styled.readingMode, u"plain"_s);
    EXPECT_EQ(styled.highlightLead, 3);
    EXPECT_FALSE(styled.readingLine);
    EXPECT_EQ(styled.readingLinePos, 0.6);
    EXPECT_EQ(styled.theme, u"paper"_s);
}

TEST(ScriptWireTest, CommandsChangeThePlaybackWithinItsRanges)
{
    const PrompterScript prompter = PrompterScript::of(asideScript());
    const PrompterPlayback start{.position = 2, .playing = false, .speed = 2.9, .fontSize = 52, .resetNonce = 0};
    struct Row {
        const char *name;
        SessionCommand command;
        PrompterPlayback expected;
    };
    // clang-format off
    const Row rows[] = {
        {"seek to a token",        SeekTo{3},           start.copyWith({.position = 4})},
        {"seek to the silent one", SeekTo{2},           start.copyWith({.position = 3})},
        {"seek beyond the end",    SeekTo{99},          start.copyWith({.position = 4})},
        {"seek before the start",  SeekTo{-4},          start.copyWith({.position = 0})},
        {"font scale clamped up",  SetFontScale{3.0},   start.copyWith({.fontSize = 96})},
        {"font scale",             SetFontScale{0.75},  start.copyWith({.fontSize = 39})},
        {"font nudge clamped",     NudgeFontScale{-1},  start.copyWith({.fontSize = 24})},
        {"speed clamped down",     SetSpeed{0.1},       start.copyWith({.speed = 0.5})},
        {"speed nudge clamped",    NudgeSpeed{0.25},    start.copyWith({.speed = 3.0})},
        {"mode leaves it",         SetMode{SessionMode::autoScroll}, start},
        {"reset",                  ResetCommand{},      start.copyWith({.position = 0, .resetNonce = 1})},
        {"toggle",                 TogglePlay{},        start.copyWith({.playing = true})},
        {"pause",                  PauseCommand{},      start},
        {"play",                   PlayCommand{},       start.copyWith({.playing = true})},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(applyCommand(row.command, start, prompter.totalWords(), prompter), row.expected) << row.name;
    EXPECT_EQ(applyCommand(SeekTo{5}, start, 0, PrompterScript()).position, 0);
}

TEST(ScriptWireTest, VersionsGoOnlyWhenAlignedBlockByBlock)
{
    const QString text = u"one\n\ntwo"_s;
    OrderedMap<VersionBlock> blocks;
    blocks.insert(u"b1"_s, VersionBlock{.text = u"un"_s});
    const ScriptVersion french{.lang = u"fr"_s, .blocks = blocks};
    const Script aligned(ScriptFields{.id = u"s"_s,
                                      .text = text,
                                      .blockIds = QStringList{u"b1"_s, u"b2"_s},
                                      .versions = {french}});
    const QList<ScriptVersionMessage> messages = desktopVersionsOf(aligned);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].orig, desktopScriptHashOf(aligned));
    EXPECT_EQ(messages[0].lang, u"fr"_s);
    EXPECT_EQ(messages[0].blocks, (QStringList{u"un"_s, u""_s}));
    EXPECT_EQ(messages[0].ids, (QStringList{u"b1"_s, u"b2"_s}));
    EXPECT_FALSE(messages[0].strip);
    EXPECT_EQ(desktopScriptOf(aligned).versions, messages);

    const Script misaligned(
        ScriptFields{.id = u"s"_s, .text = text, .blockIds = QStringList{u"b1"_s}, .versions = {french}});
    EXPECT_TRUE(desktopVersionsOf(misaligned).isEmpty());
}

} // namespace
} // namespace kestrovale
