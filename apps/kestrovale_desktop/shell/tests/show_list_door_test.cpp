/*
 * Checks that a ShowListDoor passes a script to the opener of the page bound last, answers false
 * when no page is bound, and lets a binding remove only its own opener.
 */
#include "kestrovale/shell/show_list_door.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

Script talk(const QString &id)
{
    return Script(
        ScriptFields{.id = id, .title = u"Talk"_s, .languageCode = u"en"_s, .text = u"Hello there"_s});
}

TEST(ShowListDoor, OpensThroughTheBoundPageAndSaysWhenNoneIsThere)
{
    ShowListDoor door;
    EXPECT_FALSE(door.open(talk(u"a"_s))) << "no page: the prompter opens a window itself";

    QStringList opened;
    const ShowListDoor::Binding binding = door.bind([&opened](const Script &script) {
        opened.append(script.id());
    });
    EXPECT_TRUE(door.open(talk(u"a"_s)));
    EXPECT_EQ(opened, QStringList{u"a"_s});

    door.unbind(binding);
    EXPECT_FALSE(door.isBound());
    // The list must stay as it was: after unbind the old opener is not called, as its page may be
    // gone.
    EXPECT_FALSE(door.open(talk(u"b"_s)));
    EXPECT_EQ(opened, QStringList{u"a"_s});
}

TEST(ShowListDoor, APageThatGoesLateLeavesTheNextPagesOpenerBound)
{
    ShowListDoor door;
    QStringList opened;
    const ShowListDoor::Binding old = door.bind([&opened](const Script &) { opened.append(u"old"_s); });
    door.bind([&opened](const Script &) { opened.append(u"new"_s); });
    // By now this binding is out of date, so releasing it must change nothing.
    door.unbind(old);
    EXPECT_TRUE(door.open(talk(u"a"_s)));
    EXPECT_EQ(opened, QStringList{u"new"_s});
}

} // namespace
} // namespace kestrovale
