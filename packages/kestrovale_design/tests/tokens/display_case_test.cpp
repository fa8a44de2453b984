#include "kestrovale/design/tokens/display_case.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

struct DisplayCaseRow {
    const char16_t *text;
    const char16_t *expected;
};

class DisplayUpperCaseTest : public ::testing::TestWithParam<DisplayCaseRow>
{};

TEST_P(DisplayUpperCaseTest, FollowsTheGreekDisplayRule)
{
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(DisplayCase::toDisplayUpperCase(text), QString::fromUtf16(GetParam().expected))
        << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayUpperCaseTest,
    ::testing::Values(
        DisplayCaseRow{u"Ώρα", u"ΩΡΑ"}, DisplayCaseRow{u"Αθήνα", u"ΑΘΗΝΑ"},
        DisplayCaseRow{u"ρολόι", u"ΡΟΛΟΪ"}, DisplayCaseRow{u"άι", u"ΑΪ"}, DisplayCaseRow{u"όυ", u"ΟΫ"},
        DisplayCaseRow{u"ήι", u"ΗΙ"}, // η is no diphthong opener
        DisplayCaseRow{u"ώυ", u"ΩΥ"}, DisplayCaseRow{u"άλλος", u"ΑΛΛΟΣ"},
        DisplayCaseRow{u"Αποθηκεύτηκε", u"ΑΠΟΘΗΚΕΥΤΗΚΕ"},
        DisplayCaseRow{u"ΆΙ", u"ΑΪ"},     // capitals open diphthongs too
        DisplayCaseRow{u"καλό", u"ΚΑΛΟ"}, // an opener at the very end gives just its capital
        DisplayCaseRow{u"ΐ ΰ ϊ ϋ", u"Ϊ Ϋ Ϊ Ϋ"},
        DisplayCaseRow{u"άϊ", u"ΑΪ"}, // a follower without an entry in the diaeresis table is its own letter
        DisplayCaseRow{u"Save draft", u"SAVE DRAFT"}, DisplayCaseRow{u"straße", u"STRASSE"},
        DisplayCaseRow{u"istanbul", u"ISTANBUL"}, // no locale: no dotted capital I
        DisplayCaseRow{u"Cancel·la", u"CANCEL·LA"}, DisplayCaseRow{u"Ώρα 😀 ok", u"ΩΡΑ 😀 OK"},
        DisplayCaseRow{u"", u""}));

} // namespace
