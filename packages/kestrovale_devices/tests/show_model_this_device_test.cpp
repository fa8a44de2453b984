/*
 * Checks what the show model reports for this computer itself, namely its form, version and voice,
 * and which versions its menu offers. Tests set up the fixture's ticks store, prompter, strip
 * hooks and microphones, build the model, present a script and compare the answers. Form, version
 * and voice stay empty until a script is presented, whereas a running read is enough to fill the
 * version menu. Some tests change a fake after presenting and ask again, so the answers must
 * follow the current state and not a copy taken in present().
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The key the ticks store uses for this computer. The model's own calls take the id "this-device"
// instead.
const QString thisComputer = u"this-computer"_s;

/// A failing case of a table is named, not dumped as bytes.
template <typename Case>
requires requires(const Case &c)
{
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

/// A script in the language with one version per language given.
Script textIn(const QString &id, const QString &language, const QStringList &versionLanguages)
{
    // Title and text are fixed because the rows using this helper compare language codes and
    // names. The versions are appended in list order and carry nothing but their language.
    ScriptFields fields{.id = id, .title = u"Talk"_s, .languageCode = language, .text = u"one two three"_s};
    for (const QString &version : versionLanguages)
        fields.versions.append(ScriptVersion{.lang = version});
    return Script(std::move(fields));
}

// Public: the arrange steps of the tables below use it.
class ShowModelThisDeviceTest : public TestFixture
{
public:
    ShowModelFixture show;
    // An English text with one version, German, so "fr" stands for a version it does not have.
    Script talk = ShowModelFixture::script(u"s1"_s, {u"de"_s});
};

TEST_F(ShowModelThisDeviceTest, NothingIsGivenForThisComputerUntilAScriptIsPresented)
{
    // A version, a strip and a running read are in place, so presenting is the one condition
    // missing. The three answers must then hold no value, not a default one.
    show.ticks->setVersion(thisComputer, u"de"_s);
    show.ticks->setStrip(true);
    DesktopShowModel &model = show.build();
    show.prompter.startRead(talk);

    EXPECT_FALSE(model.thisDeviceForm());
    EXPECT_FALSE(model.thisDeviceVersion());
    EXPECT_FALSE(model.thisDeviceVoice());
}

TEST_F(ShowModelThisDeviceTest, WithoutDisplayWindowsThereIsNoFormButAVersionAndAVoice)
{
    // Windows, screens and strip hooks are taken away together. The strip switched on in the store
    // does not bring a form back, while version and voice do not depend on windows: the stored
    // "de" is still reported.
    show.settings.windowsAvailable = false;
    show.settings.screens = nullptr;
    show.settings.thisStrip.reset();
    show.ticks->setVersion(thisComputer, u"de"_s);
    show.ticks->setStrip(true);
    DesktopShowModel &model = show.build();
    model.present(talk);

    EXPECT_FALSE(model.thisDeviceForm());
    EXPECT_EQ(model.thisDeviceVersion(), DeviceVersion{.chosen = u"de"_s});
    ASSERT_TRUE(model.thisDeviceVoice());
    EXPECT_TRUE(model.thisDeviceVoice()->available);
}

// Whether this computer shows the full text.

struct FullCase {
    const char *name;
    // Runs on the fixture before the model is built, so a row may change settings, store and
    // prompter but has no model to call yet.
    std::function<void(ShowModelThisDeviceTest &)> arrange;
    bool full;
};

class ThisDeviceFullTest : public ShowModelThisDeviceTest, public ::testing::WithParamInterface<FullCase>
{};

// A running read shown in the main window gives the full text. Otherwise a live show led from the
// editor gives none, and in the remaining cases the standing choice set by setThisDeviceReads()
// decides.
TEST_P(ThisDeviceFullTest, FullTextFollowsTheMainWindowThenTheEditorThenTheStandingChoice)
{
    GetParam().arrange(*this);
    DesktopShowModel &model = show.build();
    model.present(talk);
    const auto form = model.thisDeviceForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->full, GetParam().full);
}

// The first row arranges nothing and expects true, so reading here is the fixture's standing
// choice unless a row turns it off.
INSTANTIATE_TEST_SUITE_P(
    ShowModelThisDevice, ThisDeviceFullTest,
    ::testing::Values(
        FullCase{"NoReadReadingHere", [](auto &) {}, true},
        FullCase{"NoReadNotReadingHere", [](auto &f) { f.show.ticks->setThisDeviceReads(false); }, false},
        FullCase{"ReadShownInTheMainWindow",
                 [](auto &f) {
                     // With the standing choice off, the expected true can only come from the main
                     // window.
                     f.show.ticks->setThisDeviceReads(false);
                     f.show.prompter.startRead(f.talk);
                     f.show.prompter.showsHere = true;
                 },
                 true},
        FullCase{"LiveShowLedFromTheEditor",
                 [](auto &f) {
                     // A read with targets is a live show. The standing choice is still on, so the
                     // expected false comes from led together with the targets; the next two rows
                     // leave out one of them and get true again.
                     const auto read = f.show.prompter.startRead(f.talk);
                     read->targets = {u"phone"_s};
                     read->led = true;
                 },
                 false},
        FullCase{"LiveShowNotLedFromTheEditor",
                 [](auto &f) { f.show.prompter.startRead(f.talk)->targets = {u"phone"_s}; }, true},
        FullCase{"ReadLedFromTheEditorWithoutAShow",
                 [](auto &f) { f.show.prompter.startRead(f.talk)->led = true; }, true},
        FullCase{"EndedReadCountsAsNone",
                 [](auto &f) {
                     // The same arrangement as the main window row, except that the read has
                     // ended. It is ignored despite showsHere, so the standing choice decides:
                     // off, hence false.
                     f.show.ticks->setThisDeviceReads(false);
                     f.show.prompter.startRead(f.talk)->isEnded = true;
                     f.show.prompter.showsHere = true;
                 },
                 false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelThisDeviceTest, FormCarriesTheStripHooksAndAStripVersionTheTextHas)
{
    const StripLook look = StripLook().copyWith({.highlight = u"glow"_s, .wordsAfter = 3});
    const StripState state{.displays = {StripRect{.display = u"1"_s, .width = 1920, .height = 1080}},
                           .rect = StripRect{.display = u"1"_s, .y = 900, .width = 1920, .height = 120},
                           .overlay = true};
    show.strip.look = look;
    show.strip.overlay = true;
    show.strip.state = state;
    show.ticks->setStrip(true);
    show.ticks->setStripVersion(thisComputer, u"de"_s);
    DesktopShowModel &model = show.build();
    model.present(talk);

    // The whole form is compared, so fields not listed here must keep their defaults. apart is
    // true although this computer announces nothing to the hub.
    const DeviceForm expected{.full = true,
                              .strip = true,
                              .look = look,
                              .apart = true,
                              .stripVersion = u"de"_s,
                              .overlay = true,
                              .stripState = state};
    EXPECT_EQ(model.thisDeviceForm(), expected);

    // The store now holds "fr", but the form checks the code against the script's versions, here
    // just "de", and leaves it out. Asking again without presenting is enough to see the change.
    show.ticks->setStripVersion(thisComputer, u"fr"_s);
    ASSERT_TRUE(model.thisDeviceForm());
    EXPECT_FALSE(model.thisDeviceForm()->stripVersion) << "the text has no French version";
}

TEST_F(ShowModelThisDeviceTest, WithoutStripHooksTheFormKnowsNoLookStateOrOverlay)
{
    // The strip itself is switched on in the store, so strip stays true without hooks. Look,
    // overlay and state come from the hooks and fall back to their defaults, while apart is still
    // true.
    show.settings.thisStrip.reset();
    show.ticks->setStrip(true);
    DesktopShowModel &model = show.build();
    model.present(talk);

    const DeviceForm expected{.full = true, .strip = true, .apart = true};
    EXPECT_EQ(model.thisDeviceForm(), expected);
}

TEST_F(ShowModelThisDeviceTest, VersionIsTheOneKeptUnderThisComputer)
{
    show.ticks->setVersion(u"this-device"_s, u"fr"_s);
    DesktopShowModel &model = show.build();
    model.present(talk);
    EXPECT_EQ(model.thisDeviceVersion(), DeviceVersion{});

    // chooseVersion() takes the device id and stores the code under this computer's own key, where
    // thisDeviceVersion() reads it.
    model.chooseVersion(u"this-device"_s, u"de"_s);
    EXPECT_EQ(model.thisDeviceVersion(), DeviceVersion{.chosen = u"de"_s});
}

// The inputs and the chosen id are passed on as the microphones give them. chosen is a separate
// matter from chosenInput: it tells whether this computer is the one listening, so it turns false
// once the shown source is "phone", while the voice itself is still given.
TEST_F(ShowModelThisDeviceTest, VoiceOffersThisComputersMicrophonesAndItsChoice)
{
    const QList<VoiceInput> inputs{{u"system"_s, QString(), true}, {u"usb-1"_s, u"Desk microphone"_s}};
    show.microphones.inputs = inputs;
    show.microphones.chosenId = u"usb-1"_s;
    DesktopShowModel &model = show.build();
    model.present(talk);

    EXPECT_EQ(model.thisDeviceVoice(),
              (DeviceVoice{.available = true, .chosen = true, .inputs = inputs, .chosenInput = u"usb-1"_s}));

    show.voice.shownSource = u"phone"_s;
    ASSERT_TRUE(model.thisDeviceVoice());
    EXPECT_FALSE(model.thisDeviceVoice()->chosen) << "another device listens";
}

// Without a microphones object there are no inputs to list and no chosen one, but available and
// chosen stay true: a missing list must not read as a computer that cannot listen.
TEST_F(ShowModelThisDeviceTest, WithoutMicrophonesThisComputerStillListensWithTheSystemDefault)
{
    show.settings.microphones = nullptr;
    DesktopShowModel &model = show.build();
    model.present(talk);
    EXPECT_EQ(model.thisDeviceVoice(), (DeviceVoice{.available = true, .chosen = true}));
}

// The version menu.

struct OptionsCase {
    const char *name;
    std::function<void(ShowModelThisDeviceTest &)> arrange;
    // The expected menu. It is empty when there is nothing to choose between, so a script without
    // versions gives no entry for its original either.
    QList<VersionOption> options;
};

class VersionOptionsTest : public ShowModelThisDeviceTest, public ::testing::WithParamInterface<OptionsCase>
{};

TEST_P(VersionOptionsTest, OriginalFirstThenTheVersionsInTheScriptsOrder)
{
    // Built before arranging, the other way round from the full text table, because rows here call
    // show.model->present() and need the model to exist.
    DesktopShowModel &model = show.build();
    GetParam().arrange(*this);
    EXPECT_EQ(model.versionOptions(), GetParam().options);
}

// The entry for the untranslated text: code has no value, and the name carries the "Original"
// suffix after the language.
const VersionOption englishOriginal{.code = std::nullopt,
                                    .shortCode = u"EN"_s,
                                    .name = u"English · Original"_s};

// shortCode is the whole code in capitals, while name uses the language part alone: "pt-BR" gives
// "PT-BR" and "Portuguese", and "es_MX", with an underscore, gives "ES_MX" and "Spanish". A code
// without a known language, such as "zz", is its own name.
INSTANTIATE_TEST_SUITE_P(
    ShowModelThisDevice, VersionOptionsTest,
    ::testing::Values(
        OptionsCase{"NoScript", [](auto &) {}, {}},
        OptionsCase{"ScriptWithoutVersions",
                    [](auto &f) { f.show.model->present(ShowModelFixture::script(u"s2"_s)); },
                    {}},
        OptionsCase{"OneVersionGivesTwoOptions",
                    [](auto &f) { f.show.model->present(f.talk); },
                    {englishOriginal, {.code = u"de"_s, .shortCode = u"DE"_s, .name = u"German"_s}}},
        OptionsCase{"VersionsKeepTheirOrder",
                    [](auto &f) {
                        // French is given before German, against the order of their codes, so a
                        // menu sorted by code would fail this row.
                        f.show.model->present(ShowModelFixture::script(u"s2"_s, {u"fr"_s, u"de"_s}));
                    },
                    {englishOriginal,
                     {.code = u"fr"_s, .shortCode = u"FR"_s, .name = u"French"_s},
                     {.code = u"de"_s, .shortCode = u"DE"_s, .name = u"German"_s}}},
        OptionsCase{"UnknownLanguagesAreNamedByTheirCode",
                    [](auto &f) { f.show.model->present(textIn(u"s2"_s, u"qq"_s, {u"zz"_s})); },
                    {{.code = std::nullopt, .shortCode = u"QQ"_s, .name = u"qq · Original"_s},
                     {.code = u"zz"_s, .shortCode = u"ZZ"_s, .name = u"zz"_s}}},
        OptionsCase{"RegionalCodesAreNamedByTheirLanguage",
                    [](auto &f) { f.show.model->present(textIn(u"s2"_s, u"pt-BR"_s, {u"es_MX"_s})); },
                    {{.code = std::nullopt, .shortCode = u"PT-BR"_s, .name = u"Portuguese · Original"_s},
                     {.code = u"es_MX"_s, .shortCode = u"ES_MX"_s, .name = u"Spanish"_s}}},
        OptionsCase{"TheCurrentReadsTextComesBeforeThePresentedOne",
                    [](auto &f) {
                        // The presented script has German and the read has French. Only French is
                        // expected after the original, so the read replaces the presented text and
                        // the two lists are not merged.
                        f.show.model->present(f.talk);
                        f.show.prompter.startRead(ShowModelFixture::script(u"s2"_s, {u"fr"_s}));
                    },
                    {englishOriginal, {.code = u"fr"_s, .shortCode = u"FR"_s, .name = u"French"_s}}},
        OptionsCase{"AReadAloneGivesItsVersions",
                    [](auto &f) { f.show.prompter.startRead(f.talk); },
                    {englishOriginal, {.code = u"de"_s, .shortCode = u"DE"_s, .name = u"German"_s}}}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
