/*
 * Checks what a load leaves in the panel: the connection, the offered models and the selected one.
 * The assistant's fields stand for the outside world, so a test changes them and then causes a
 * load by building the panel, closing the settings or expanding it. The later tests hold answers
 * back to show that a load overtaken by a newer one, or a settings dialog that outlives its panel,
 * has no effect.
 */
#include "ai_panel_fixture.h"

namespace kestrovale::testing {
namespace {

using PanelLoadTest = AiPanelTest;

const AiModel opus = AiModel::byId(u"claude-opus-5");
const AiModel sonnet = AiModel::byId(u"claude-sonnet-5");
// Comes after opus in the lists below, so a fallback to the first offered model instead of the
// cheapest would fail the cases.
const AiModel haiku = AiModel::byId(u"claude-haiku-4-5-20251001");

// The fields up to `fails` are what the assistant is set to report; the last two are what the
// panel must show for it.
struct LoadCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores.
    const char *name;
    AiConnectionState state;
    QList<AiModel> offered;
    std::optional<QString> defaultId;
    bool fails;
    // Differs from `state` when the load fails: a key is reported, yet the panel counts as
    // disconnected.
    AiConnectionState connection;
    // None when the panel ends up disconnected, and also when it is connected but no model is
    // offered.
    std::optional<AiModel> selected;
};

class LoadTest : public AiPanelTest, public ::testing::WithParamInterface<LoadCase>
{};

TEST_P(LoadTest, TheLoadSelectsTheStoredDefaultOrTheCheapestAndSavesNothing)
{
    const LoadCase &c = GetParam();
    // All of this is set before make(), because the first load begins with the panel's
    // construction.
    assistant.state = c.state;
    assistant.offered = c.offered;
    assistant.defaultId = c.defaultId;
    assistant.loadFails = c.fails;
    make();
    EXPECT_FALSE(panel->loading());
    EXPECT_EQ(panel->connection(), c.connection);
    EXPECT_EQ(panel->model(), c.selected);
    // Without a connection the list is empty even if the assistant would offer models, as in
    // "NoKey", where it has two.
    EXPECT_EQ(panel->models(),
              c.connection == AiConnectionState::disconnected ? QList<AiModel>{} : c.offered);
    // A fallback is not written back. With sonnet stored and only opus and haiku offered, haiku is
    // selected but sonnet stays stored, so a later load that offers sonnet again selects it.
    EXPECT_TRUE(assistant.savedDefaults.isEmpty());
}

// In "Failed" the assistant reports a key and offers opus, but the load throws all of that away:
// no connection and no model remain.
INSTANTIATE_TEST_SUITE_P(Loads, LoadTest,
                         ::testing::Values(LoadCase{"NoKey",
                                                    AiConnectionState::disconnected,
                                                    {opus, haiku},
                                                    u"claude-opus-5"_s,
                                                    false,
                                                    AiConnectionState::disconnected,
                                                    std::nullopt},
                                           LoadCase{"StoredDefaultOffered",
                                                    AiConnectionState::byok,
                                                    {opus, sonnet, haiku},
                                                    u"claude-sonnet-5"_s,
                                                    false,
                                                    AiConnectionState::byok,
                                                    sonnet},
                                           LoadCase{"StoredDefaultNoLongerOffered",
                                                    AiConnectionState::byok,
                                                    {opus, haiku},
                                                    u"claude-sonnet-5"_s,
                                                    false,
                                                    AiConnectionState::byok,
                                                    haiku},
                                           LoadCase{"EmptyDefault",
                                                    AiConnectionState::byok,
                                                    {opus, haiku},
                                                    u""_s,
                                                    false,
                                                    AiConnectionState::byok,
                                                    haiku},
                                           LoadCase{"NoModels",
                                                    AiConnectionState::byok,
                                                    {},
                                                    u"claude-opus-5"_s,
                                                    false,
                                                    AiConnectionState::byok,
                                                    std::nullopt},
                                           LoadCase{"Failed",
                                                    AiConnectionState::byok,
                                                    {opus},
                                                    std::nullopt,
                                                    true,
                                                    AiConnectionState::disconnected,
                                                    std::nullopt}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(PanelLoadTest, PickingAModelSavesItClosesTheMenuAndGoesWithTheNextRequest)
{
    assistant.offered = {opus, haiku};
    make();
    panel->toggleMenu();
    EXPECT_TRUE(panel->menuOpen());
    panel->selectModel(opus);
    EXPECT_FALSE(panel->menuOpen());
    EXPECT_EQ(panel->model(), opus);
    // Exactly one save, made by the pick itself; the load in make() must not have added another.
    EXPECT_EQ(assistant.savedDefaults, QStringList{u"claude-opus-5"_s});
    say(u"Hi"_s);
    EXPECT_EQ(assistant.last().model, opus);
}

TEST_F(PanelLoadTest, OpeningTheSettingsLoadsAgainOnceTheyClose)
{
    assistant.state = AiConnectionState::disconnected;
    make();
    panel->openConnect();
    EXPECT_EQ(settingsOpened, 1);
    // The new state is in place while the settings are still open, and play() gives a load that
    // starts too early the chance to show itself.
    assistant.state = AiConnectionState::byok;
    play();
    EXPECT_EQ(panel->connection(), AiConnectionState::disconnected) << "not before they close";
    settingsClosed->complete(true);
    // The load that follows the closing may need the event loop, so its result is waited for
    // rather than read at once.
    ASSERT_TRUE(waitUntil([&] { return panel->connection() == AiConnectionState::byok; }));
    EXPECT_EQ(panel->model(), AiModel::cheapest(assistant.offered));
}

TEST_F(PanelLoadTest, RemovingTheKeyKeepsTheTurns)
{
    make();
    say(u"Hi"_s);
    answer({u"Hello."_s});
    assistant.state = AiConnectionState::disconnected;
    panel->setOpen(false);
    panel->setOpen(true); // expanding loads again
    ASSERT_TRUE(waitUntil([&] { return panel->connection() == AiConnectionState::disconnected; }));
    // Compared only after the new state has arrived, so a load that cleared the thread would be
    // caught here.
    EXPECT_EQ(threadOf(*panel), (QStringList{u"user:Hi"_s, u"chat:Hello."_s}));
    // The selection goes with the connection, while the turns stay.
    EXPECT_FALSE(panel->model());
}

// Does for a connection state what answerWhenTold() does for a yes or no, with the same shared
// hold on the one-shot.
QCoro::Task<AiConnectionState> stateWhenTold(std::shared_ptr<InlineOneShot<AiConnectionState>> answer)
{
    auto waiting = answer->wait();
    co_return co_await waiting;
}

TEST_F(PanelLoadTest, OnlyTheNewestLoadApplies)
{
    // Each load's connection state is answered by the test, in any order.
    QList<std::shared_ptr<InlineOneShot<AiConnectionState>>> states;
    // A copy with one call replaced: the models and the stored default still come from the
    // scripted assistant.
    AiPanelService service = assistant.service();
    service.connectionState = [&states] {
        states.append(InlineOneShot<AiConnectionState>::make());
        return stateWhenTold(states.last());
    };
    // Built by hand because make() waits for the first load to end, which here happens only when
    // the test says so. The empty callbacks are not needed, as nothing is sent and no settings are
    // opened.
    AiPanelModel held(AiPanelInputs{.service = service,
                                    .editor = editor.editor(),
                                    .consent = consent,
                                    .askConsent = {},
                                    .openKeySettings = {},
                                    .onOpenChanged = {},
                                    .open = false});
    EXPECT_TRUE(held.loading());
    held.setOpen(true);
    // One load from the constructor and one from expanding. It is an ASSERT since the lines below
    // index both.
    ASSERT_EQ(states.size(), 2);
    states[1]->complete(AiConnectionState::byok);
    // The panel is done as soon as the newest load is, although the first is still unanswered. No
    // events are run in between, so the answer must take effect inside complete().
    EXPECT_FALSE(held.loading());
    EXPECT_EQ(held.connection(), AiConnectionState::byok);
    states[0]->complete(AiConnectionState::disconnected);
    EXPECT_EQ(held.connection(), AiConnectionState::byok) << "the older load answered late";
    EXPECT_TRUE(held.model());
}

// Has no expectation after the reset, because there is no panel left to ask: the test passes by
// getting through the resumption.
TEST_F(PanelLoadTest, SettingsClosingAfterThePanelWentLoadNothing)
{
    make();
    panel->openConnect();
    panel.reset();
    // The fixture shares this one-shot, so it is still there to be completed once the panel is
    // gone.
    settingsClosed->complete(true);
    play();
}

} // namespace
} // namespace kestrovale::testing
