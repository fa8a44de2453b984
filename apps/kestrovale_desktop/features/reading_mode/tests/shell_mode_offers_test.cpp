/*
 * Checks when a change of device posture leads to an offer to switch the shell mode, and when an
 * earlier answer holds it back. Slate calls for reading, laptop for the studio, and unknown for
 * neither. Each test starts the offers on a posture source it can turn, then compares the current
 * offer, the app's shell mode and the answered posture kept in the preferences.
 */
#include "kestrovale/reading_mode/shell_mode_offers.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A convertible the test folds and unfolds.
class TurnablePosture final : public PostureSource
{
public:
    explicit TurnablePosture(DevicePosture start) : m_posture(start) {}
    DevicePosture current() const override { return m_posture; }
    // The new posture is stored before the signal goes out, so a listener that asks for current()
    // already gets it.
    void turn(DevicePosture posture)
    {
        m_posture = posture;
        Q_EMIT postureChanged(posture);
    }

private:
    DevicePosture m_posture;
};

class ShellModeOffersTest : public TestFixture
{
protected:
    void TearDown() override
    {
        // The offers go first because they were built on the preferences and app state. This also
        // destroys the posture source, so device must not be used afterwards.
        offers.reset();
        resultOf(preferences.apply({}));
        TestFixture::TearDown();
    }

    // Called by each test rather than by the fixture's setup, so that a test can put an answer
    // into the preferences beforehand.
    void start(DevicePosture posture)
    {
        auto source = std::make_unique<TurnablePosture>(posture);
        // The raw pointer is taken before ownership moves into the offers; it stays valid as long
        // as they do.
        device = source.get();
        offers = std::make_unique<ShellModeOffers>(std::move(source), preferences, appState);
    }

    // Reads the stored answer straight from the preferences: the posture's name, or nothing when
    // no answer is held.
    std::optional<QString> answered() const
    {
        return preferences.getText(ShellModeOffers::answeredPostureKey.toString());
    }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    DesktopAppState appState{preferences};
    TurnablePosture *device = nullptr;
    std::unique_ptr<ShellModeOffers> offers;
};

TEST_F(ShellModeOffersTest, FoldingOffersReadingAndNotNowHoldsUntilTheKeyboardReturns)
{
    start(DevicePosture::laptop);
    EXPECT_EQ(offers->offer(), std::nullopt); // already in the studio

    device->turn(DevicePosture::slate);
    EXPECT_EQ(offers->offer(), ShellMode::reading);

    offers->decline();
    EXPECT_EQ(offers->offer(), std::nullopt);
    EXPECT_EQ(answered(), u"slate"_s);

    // An unknown posture in between does not bring the answered offer back.
    device->turn(DevicePosture::unknown);
    device->turn(DevicePosture::slate);
    EXPECT_EQ(offers->offer(), std::nullopt);

    // The keyboard returns: the answer is forgotten, and the studio needs no offer.
    device->turn(DevicePosture::laptop);
    EXPECT_EQ(answered(), std::nullopt);
    EXPECT_EQ(offers->offer(), std::nullopt);

    // Folded again, the offer is made again.
    device->turn(DevicePosture::slate);
    EXPECT_EQ(offers->offer(), ShellMode::reading);
}

TEST_F(ShellModeOffersTest, AcceptingSwitchesTheShellAndCountsAsTheAnswer)
{
    start(DevicePosture::slate);
    ASSERT_EQ(offers->offer(), ShellMode::reading);
    int notified = 0;
    // The connection must stay in a named variable, or it would end before accept() runs.
    const ScopedConnection listening = offers->observe([&] { ++notified; });

    offers->accept();
    EXPECT_EQ(appState.shellMode(), ShellMode::reading);
    EXPECT_EQ(offers->offer(), std::nullopt);
    EXPECT_EQ(answered(), u"slate"_s);
    // Accepting both switches the mode and stores an answer, yet observers hear of it once.
    EXPECT_EQ(notified, 1);

    // In reading mode, the keyboard coming back offers the studio.
    device->turn(DevicePosture::laptop);
    EXPECT_EQ(offers->offer(), ShellMode::studio);
}

TEST_F(ShellModeOffersTest, SwitchingByHandAnswersTheCurrentPosture)
{
    start(DevicePosture::slate);
    // Neither accept() nor decline() is called: the mode change alone records slate as answered.
    appState.setShellMode(ShellMode::reading);
    EXPECT_EQ(answered(), u"slate"_s);
    appState.setShellMode(ShellMode::studio);
    EXPECT_EQ(offers->offer(), std::nullopt); // answered: no offer while still slate
}

TEST_F(ShellModeOffersTest, AnAnswerOfAnEarlierRunIsKept)
{
    // Stored before start(), so the offers find the answer when they are constructed, as after a
    // restart.
    resultOf(preferences.setText(ShellModeOffers::answeredPostureKey.toString(), u"slate"_s));
    start(DevicePosture::slate);
    EXPECT_EQ(offers->offer(), std::nullopt);
}

TEST_F(ShellModeOffersTest, UnknownPostureNeverOffersAndTheLinuxSourceIsUnknown)
{
    EXPECT_EQ(PostureSource::forPlatform()->current(), DevicePosture::unknown);
    start(DevicePosture::unknown);
    EXPECT_EQ(offers->offer(), std::nullopt);
    offers->decline(); // no offer: nothing to answer
    // With an unknown posture, even a switch by hand stores no answer.
    appState.setShellMode(ShellMode::reading);
    EXPECT_EQ(answered(), std::nullopt);
}

TEST(DevicePostureNames, RoundTrip)
{
    for (const DevicePosture posture : {DevicePosture::unknown, DevicePosture::laptop, DevicePosture::slate})
        EXPECT_EQ(postureFromName(postureName(posture)), posture);
    // An unrecognised name gives no value, which is distinct from the posture called unknown.
    EXPECT_EQ(postureFromName(u"tablet"_s), std::nullopt);
}

} // namespace
