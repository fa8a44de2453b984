/*
 * Checks that the hashes of a device row and its parts take in the same fields as their equality.
 * Each test starts from a filled base value, makes one copy per field with just that field
 * changed, and hands them to a shared check that wants both inequality and a different hash. The
 * last test puts rows into a set, where hash and equality have to work together.
 */
#include "kestrovale/devices/device_row.h"

#include <QSet>

#include <gtest/gtest.h>

#include <utility>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// Equal values hash alike, and each value that differs from `base` in one
/// field both compares unequal and hashes apart: a field left out of the
/// hash would make every such value collide with the base.
template <typename T>
void expectHashFollowsEquality(const T &base, const QList<std::pair<const char *, T>> &changed)
{
    // The equal side is checked on a copy, once with the default seed and once with 7, since a
    // hash container may pass a seed of its own.
    const T copy = base;
    EXPECT_EQ(qHash(copy), qHash(base));
    EXPECT_EQ(qHash(copy, 7), qHash(base, 7)) << "the seed is used alike";
    for (const auto &[field, value] : changed) {
        EXPECT_NE(value, base) << field;
        // Unequal values may share a hash in general, so this asks more than a hash must promise.
        // It holds for the values picked here; should a new pair ever collide by chance, another
        // value for that field will do.
        EXPECT_NE(qHash(value), qHash(base)) << field;
    }
}

// Serves both as the only display and as the strip's place in `someForm`, so a test can change one
// of the two and leave the other as it was.
const StripRect band{.display = u"1"_s, .x = 0, .y = 900, .width = 1920, .height = 120};

// Optional fields are filled where a test empties them or reaches inside, and `note` is left empty
// so that a test can fill it. Leaving `stripState` out would make the changes through
// `v.stripState->` undefined.
DeviceForm someForm()
{
    return DeviceForm{.full = true,
                      .strip = true,
                      .look = StripLook(),
                      .note = std::nullopt,
                      .apart = true,
                      .stripVersion = u"de"_s,
                      .overlay = false,
                      .stripState = StripState{.displays = {band}, .rect = band}};
}

// Two inputs are needed: tests change the entry at index 1 and also remove the last one. That
// second entry leaves its `system` flag out, so setting it to true is a real change.
DeviceVoice someVoice()
{
    return DeviceVoice{.available = true,
                       .chosen = false,
                       .inputs = {{u"system"_s, QString(), true}, {u"mic"_s, u"Desk"_s}},
                       .chosenInput = u"mic"_s,
                       .lastKnown = u"Last known · today"_s};
}

// `voice`, `version` and `form` are all present because the row test changes values inside them.
// `detail`, `icon` and `statusWords` are left at their defaults, so setting them makes the
// difference.
DeviceRow someRow()
{
    return DeviceRow{.id = u"d"_s,
                     .name = u"Dee"_s,
                     .kind = DeviceKind::phone,
                     .relation = DeviceRelation::mine,
                     .status = DeviceRowStatus::ready,
                     .ticked = true,
                     .manageable = true,
                     .voice = someVoice(),
                     .version = DeviceVersion{.chosen = u"fr"_s},
                     .form = someForm()};
}

// Takes the value by copy, so `change` never touches the base and every entry differs from it in
// one place only. The name is kept as a bare pointer, which suits the string literals passed here;
// a temporary string would not live long enough.
template <typename T, typename Change>
std::pair<const char *, T> with(const char *field, T value, Change change)
{
    change(value);
    return {field, std::move(value)};
}

// The list is kept by hand: a field added to `DeviceForm` is covered only once it has an entry
// here. "no look" is more than a repeat of "look": the base holds a default `StripLook`, so the
// hash must tell an empty optional from one holding a default value. The entries for the strip's
// state reach two levels down, to a rectangle's height and a display's name.
TEST(DeviceRowHash, FormHashesEveryFieldOfItsEquality)
{
    const DeviceForm base = someForm();
    expectHashFollowsEquality<DeviceForm>(
        base,
        {with("full", base, [](auto &v) { v.full = false; }),
         with("strip", base, [](auto &v) { v.strip = false; }),
         with("look", base, [](auto &v) { v.look = StripLook().copyWith({.opacity = 0.5}); }),
         with("no look", base, [](auto &v) { v.look.reset(); }),
         with("note", base, [](auto &v) { v.note = u"Update"_s; }),
         with("apart", base, [](auto &v) { v.apart = false; }),
         with("stripVersion", base, [](auto &v) { v.stripVersion = u"fr"_s; }),
         with("no stripVersion", base, [](auto &v) { v.stripVersion.reset(); }),
         with("overlay", base, [](auto &v) { v.overlay = true; }),
         with("state's overlay", base, [](auto &v) { v.stripState->overlay = true; }),
         with("state's rect", base, [](auto &v) { v.stripState->rect->height = 200; }),
         with("state without rect", base, [](auto &v) { v.stripState->rect.reset(); }),
         with("state's displays", base, [](auto &v) { v.stripState->displays[0].display = u"2"_s; }),
         with("no state", base, [](auto &v) { v.stripState.reset(); })});
}

// The inputs are changed in three ways, by a name, by a flag and by the length of the list, so a
// hash that took in only their number would fail on the first two. `note` and `trouble` start
// empty, and each gets its own entry so that neither can be left out unnoticed.
TEST(DeviceRowHash, VoiceHashesEveryFieldOfItsEquality)
{
    const DeviceVoice base = someVoice();
    expectHashFollowsEquality<DeviceVoice>(
        base,
        {with("available", base, [](auto &v) { v.available = false; }),
         with("chosen", base, [](auto &v) { v.chosen = true; }),
         with("an input's name", base, [](auto &v) { v.inputs[1].name = u"Headset"_s; }),
         with("an input's default flag", base, [](auto &v) { v.inputs[1].system = true; }),
         with("fewer inputs", base, [](auto &v) { v.inputs.removeLast(); }),
         with("chosenInput", base, [](auto &v) { v.chosenInput = u"system"_s; }),
         with("lastKnown", base, [](auto &v) { v.lastKnown.reset(); }),
         with("note", base, [](auto &v) { v.note = u"Update needed"_s; }),
         with("trouble", base, [](auto &v) { v.trouble = u"Deaf"_s; })});
}

TEST(DeviceRowHash, VersionAndOptionHashEveryFieldOfTheirEquality)
{
    // An absent `chosen` stands for the original, so "de", "fr" and no value at all must be three
    // different things to the hash.
    const DeviceVersion version{.chosen = u"de"_s};
    expectHashFollowsEquality<DeviceVersion>(version,
                                             {with("chosen", version, [](auto &v) { v.chosen = u"fr"_s; }),
                                              with("original", version, [](auto &v) { v.chosen.reset(); }),
                                              with("note", version, [](auto &v) { v.note = u"Update"_s; })});

    // The code and the short code differ only in case, and each is changed by itself, so neither
    // can stand in for the other.
    const VersionOption option{.code = u"de"_s, .shortCode = u"DE"_s, .name = u"German"_s};
    expectHashFollowsEquality<VersionOption>(option,
                                             {with("code", option, [](auto &v) { v.code.reset(); }),
                                              with("shortCode", option,
                                                   [](auto &v) { v.shortCode = u"DE-CH"_s; }),
                                              with("name", option, [](auto &v) { v.name = u"Deutsch"_s; })});
}

// One change inside each nested value is enough to show that the row's hash takes it in, since the
// tests above cover its remaining fields. "no voice" and "no form" add the step from a filled
// optional to an empty one.
TEST(DeviceRowHash, RowHashesEveryFieldOfItsEquality)
{
    const DeviceRow base = someRow();
    expectHashFollowsEquality<DeviceRow>(
        base,
        {with("id", base, [](auto &v) { v.id = u"e"_s; }),
         with("name", base, [](auto &v) { v.name = u"Kitchen"_s; }),
         with("kind", base, [](auto &v) { v.kind = DeviceKind::tablet; }),
         with("relation", base, [](auto &v) { v.relation = DeviceRelation::screen; }),
         with("status", base, [](auto &v) { v.status = DeviceRowStatus::showing; }),
         with("ticked", base, [](auto &v) { v.ticked = false; }),
         with("detail", base, [](auto &v) { v.detail = u"an hour ago"_s; }),
         with("icon", base, [](auto &v) { v.icon = DeviceRowIcon::monitor; }),
         with("statusWords", base, [](auto &v) { v.statusWords = u"Casting"_s; }),
         with("manageable", base, [](auto &v) { v.manageable = false; }),
         with("voice", base, [](auto &v) { v.voice->chosen = true; }),
         with("no voice", base, [](auto &v) { v.voice.reset(); }),
         with("version", base, [](auto &v) { v.version->chosen.reset(); }),
         with("form", base, [](auto &v) { v.form->full = false; }),
         with("no form", base, [](auto &v) { v.form.reset(); })});
}

TEST(DeviceRowHash, EqualRowsKeyASetOnce)
{
    DeviceRow other = someRow();
    other.id = u"e"_s;
    // Three rows go in and two stay: the first and third are built separately but are equal, while
    // `other` differs only in its id. The lookup below uses yet another fresh row, so it can
    // succeed only by value.
    const QSet<DeviceRow> rows{someRow(), other, someRow()};
    EXPECT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.contains(someRow()));
}

} // namespace
