/*
 * Checks the marks that tell, block by block, whether the translations on the ticked screens are
 * missing or out of date. Scripts are built with block ids and version blocks, optionally edited
 * afterwards, and passed with a list of device rows to one function. The result holds one mark per
 * block, or is empty when no translation is being shown. A last test ties the number of marks to
 * the number of rail blocks.
 */
#include "kestrovale/editor_model/station_version_marks.h"

#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_model/station_blocks.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

const QString de = QStringLiteral("de");
const QString fr = QStringLiteral("fr");
const QStringList source = {QStringLiteral("Good morning everyone"), QStringLiteral("Thank you for coming"),
                            QStringLiteral("Let us begin")};

// The script has no block ids yet; translations are stored by block id, so they need
// ScriptVersions::withBlocks first.
Script plain(const QString &text)
{
    return Script({.id = QStringLiteral("s1"),
                   .languageCode = QStringLiteral("en"),
                   .text = text,
                   .coverColor = 0xFF000000});
}

// German: the first block by a person, the second by an engine, the third
// missing. French: all three by a person.
Script translated()
{
    Script script = ScriptVersions::withBlocks(plain(source.join(QStringLiteral("\n\n"))));
    // withBlocks has just given the script its ids, so the optional can be read.
    const QStringList ids = *script.blockIds();
    script = ScriptVersions::withVersionBlock(script, de, ids[0], QStringLiteral("Guten Morgen zusammen"));
    // Marked as an engine's work that nobody has touched. Its source is unchanged, so it still
    // counts as a fresh translation.
    script = ScriptVersions::withVersionBlock(script, de, ids[1], QStringLiteral("Danke fürs Kommen"),
                                              {.engine = QStringLiteral("engine-a"), .touched = false});
    script = ScriptVersions::withVersionBlock(script, fr, ids[0], QStringLiteral("Bonjour à tous"));
    script = ScriptVersions::withVersionBlock(script, fr, ids[1], QStringLiteral("Merci d'être venus"));
    script = ScriptVersions::withVersionBlock(script, fr, ids[2], QStringLiteral("Commençons"));
    return script;
}

// The second and third paragraphs rewritten after translation: every
// translation of them is out of date.
Script laterTwoEdited()
{
    // The first paragraph stays word for word the same, so its translations stay fresh. The third
    // has no German version, so for German it is missing and not stale.
    return translated().withText(QStringList{source[0], QStringLiteral("Thank you all for coming"),
                                             QStringLiteral("Let us start")}
                                     .join(QStringLiteral("\n\n")));
}

// A row without a language stands for a screen showing the script's own text.
DeviceRow row(const QString &id, bool ticked, std::optional<QString> language)
{
    DeviceRow device;
    device.id = id;
    device.name = id;
    device.status = DeviceRowStatus::showing;
    device.ticked = ticked;
    device.version = DeviceVersion{.chosen = std::move(language)};
    return device;
}

using Marks = QList<VersionMark::Kind>;
constexpr VersionMark::Kind none = VersionMark::none;
constexpr VersionMark::Kind stale = VersionMark::stale;
constexpr VersionMark::Kind missing = VersionMark::missing;

} // namespace

TEST(StationVersionMarksTest, MarksEachBlockOverTheLanguagesTheTickedScreensShow)
{
    // The same two screens in both orders, so a result that depended on which language is read
    // first would show.
    const QList<DeviceRow> germanAndFrench = {row(QStringLiteral("a"), true, de),
                                              row(QStringLiteral("b"), true, fr)};
    const QList<DeviceRow> frenchAndGerman = {row(QStringLiteral("b"), true, fr),
                                              row(QStringLiteral("a"), true, de)};
    // Has no version at all, unlike a version with no language chosen; both must count as showing
    // the script's own text.
    DeviceRow withoutVersion = row(QStringLiteral("c"), true, std::nullopt);
    withoutVersion.version.reset();

    struct Case {
        const char *what;
        std::optional<Script> script;
        QList<DeviceRow> rows;
        Marks marks;
    };
    // An empty list and a list of none differ: the first means there is nothing to mark, the
    // second that each block is translated and fresh. For several languages the worst mark wins.
    // After the edit block 3 is missing in German and stale in French, so it is missing, while
    // block 2 is stale in both.
    const Case cases[] = {
        {"no script", std::nullopt, germanAndFrench, {}},
        {"a script without block ids", plain(source.join(QStringLiteral("\n\n"))), germanAndFrench, {}},
        {"no rows", translated(), {}, {}},
        {"only the script's own text is shown",
         translated(),
         {row(QStringLiteral("a"), true, std::nullopt), withoutVersion},
         {}},
        {"an unticked screen counts for nothing", translated(), {row(QStringLiteral("a"), false, de)}, {}},
        {"a language the script has no version of gives no marks",
         translated(),
         {row(QStringLiteral("a"), true, QStringLiteral("it"))},
         {}},
        {"an engine's fresh block counts as none",
         translated(),
         {row(QStringLiteral("a"), true, de)},
         {none, none, missing}},
        {"every block translated and fresh",
         translated(),
         {row(QStringLiteral("b"), true, fr)},
         {none, none, none}},
        {"blocks rewritten after translation",
         laterTwoEdited(),
         {row(QStringLiteral("b"), true, fr)},
         {none, stale, stale}},
        {"missing in one language wins over stale in another",
         laterTwoEdited(),
         germanAndFrench,
         {none, stale, missing}},
        {"whichever language comes first", laterTwoEdited(), frenchAndGerman, {none, stale, missing}},
        {"an unknown language beside a known one is left out",
         laterTwoEdited(),
         {row(QStringLiteral("x"), true, QStringLiteral("it")), row(QStringLiteral("b"), true, fr)},
         {none, stale, stale}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationVersionMarks(c.script, c.rows), c.marks) << c.what;
}

TEST(StationVersionMarksTest, MarksLineUpWithTheRailRowsWhenSomeParagraphsAreCueOnly)
{
    // Five paragraphs, of which two are only cues, so three have spoken text.
    Script script = ScriptVersions::withBlocks(
        plain(QStringLiteral("Good morning\n\n##>?\n\nLet us begin\n\n##>2\n\nThank you")));
    const QStringList ids = *script.blockIds();
    // Each id gets a translation, so German is a known version and marks are given at all.
    for (const QString &id : ids)
        script = ScriptVersions::withVersionBlock(script, de, id, QStringLiteral("Hallo"));

    const Marks marks = stationVersionMarks(script, {row(QStringLiteral("a"), true, de)});

    // The two functions are compared with each other, not with a fixed number: marks are matched
    // to rail rows by position, so one mark too many for a cue paragraph would shift those after
    // it.
    EXPECT_EQ(marks.size(), stationBlocksOf(script.text()).size());
}
