// The sheet's widgets over a real hub with a phone on loopback, driven by
// their keys: the pairing view's PIN, picking by a tap, the Import button
// that the tap rebuilds, and the Done button of a finished import.
#include "handoff_card.h"
#include "handoff_phone.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class HandoffCardTest : public TestFixture
{
protected:
    HandoffHub hub;
    // Declared after `hub` and so destroyed before it: the card, a child of the window, goes while
    // the hub still exists.
    QWidget window;
    HandoffCard *card = nullptr;
    int closes = 0;

    void open(HandoffMode mode)
    {
        // Theme and locale are on the window before the card is built under it; the tests compare
        // English texts such as `Import 2`.
        DeskThemeScope::install(&window, DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        card = new HandoffCard(
            HandoffServices{.hub = hub.f.hub.get(), .scripts = hub.library, .media = hub.media}, mode,
            std::nullopt, false, [this] { ++closes; }, &window);
        window.resize(800, 600);
        window.show();
    }
    // Looks the widget up afresh on each call, since a tap rebuilds the list and the button; a
    // pointer kept across a tap may dangle.
    template <typename T>
    T *find(const QString &key)
    {
        return window.findChild<T *>(key);
    }
    bool appears(const QString &key)
    {
        return hub.f.stepUntil([&] { return find<QWidget>(key) != nullptr; });
    }
};

// No phone joins here, so the card has no member to show and stays with pairing.
TEST_F(HandoffCardTest, ThePairingViewShowsTheSessionsPinAndTheTitleForAddingADevice)
{
    open(HandoffMode::receive);
    ASSERT_TRUE(appears(handoffPinKey.toString()));
    EXPECT_FALSE(hub.f.hub->pin().isEmpty());
    EXPECT_EQ(find<QLabel>(handoffTitleKey.toString())->text(), u"Add a device"_s);
}

TEST_F(HandoffCardTest, TappingItemsPicksThemAndImportingEndsWithTheDoneButton)
{
    hub.offer.addText(u"t1"_s, u"Opening"_s, u"Good evening"_s);
    hub.offer.addMedia(u"v1"_s, u"take.mov"_s, u"video"_s, "0123456789", 61'000);
    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    open(HandoffMode::receive);
    const QString itemKey = handoffItemKeyPrefix.toString() + u"t1"_s;
    ASSERT_TRUE(appears(itemKey));
    EXPECT_EQ(find<QLabel>(handoffTitleKey.toString())->text(), u"Receive from a device"_s);
    ASSERT_TRUE(find<DeskButton>(handoffImportKey.toString()));
    // Nothing is picked yet, so `canImport` is false.
    EXPECT_TRUE(find<DeskButton>(handoffImportKey.toString())->isDisabledState());

    // Each tap rebuilds the list it came from, once the tap has unwound.
    QTest::mouseClick(find<QWidget>(itemKey), Qt::LeftButton);
    ASSERT_TRUE(appears(handoffItemKeyPrefix.toString() + u"v1"_s));
    QTest::mouseClick(find<QWidget>(handoffItemKeyPrefix.toString() + u"v1"_s), Qt::LeftButton);
    // Waits for a rebuilt button that counts both taps; the null check covers a step in which no
    // button exists.
    ASSERT_TRUE(hub.f.stepUntil([&] {
        const DeskButton *import = find<DeskButton>(handoffImportKey.toString());
        return import && import->label() == u"Import 2"_s && !import->isDisabledState();
    }));
    QTest::mouseClick(find<DeskButton>(handoffImportKey.toString()), Qt::LeftButton);
    ASSERT_TRUE(appears(handoffDoneKey.toString()));
    // Two items were imported, but the line counts only the text, so 1 and not 2.
    EXPECT_EQ(card->state().footerLine(), (HandoffFooterLine{HandoffFooterLine::Kind::doneWithTexts, 1}));
    QTest::mouseClick(find<DeskButton>(handoffDoneKey.toString()), Qt::LeftButton);
    // Exactly one call: the end of the import must not close the sheet by itself, nor the click
    // close it twice.
    EXPECT_EQ(closes, 1);
}

} // namespace
