/*
 * Checks the licence notices and the guides' address as the user would meet them. The licence
 * tests fill a registry through the public register functions and compare order, labels and a
 * phrase of each text, which also proves that the licence files are found in the resources. The
 * guides test changes the stored language and reads the addresses a recording launcher was given.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/settings/license_registry.h"
#include "kestrovale/settings/site_guides.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LicensesAndGuidesTest : public TestFixture
{};

TEST_F(LicensesAndGuidesTest, TheModelNoticesComeInOrderWithTheirLicences)
{
    LicenseRegistry registry;
    int runs = 0;
    // Stands for a collector registered before the models: it must come first in the list, and its
    // counter shows when collectors run.
    registry.addCollector([&runs] {
        ++runs;
        return QList<LicenseEntry>{{.packages = {u"earlier"_s}, .paragraphs = u"x"_s}};
    });
    registerModelLicenses(registry);
    EXPECT_EQ(runs, 0); // nothing is read until the page asks

    const QList<LicenseEntry> entries = registry.entries();
    EXPECT_EQ(runs, 1);
    struct Row {
        QString label;
        QString licence; ///< a line of the licence text that follows the notice
    };
    // The phrases mostly come from the licence file, not from the lines in the code, so a file
    // that cannot be read fails its row. Gemma has no file, and its phrase is in its own lines.
    const Row rows[] = {
        {u"earlier"_s, u"x"_s},
        {u"T-one (speech model)"_s, u"Apache License"_s},
        {u"GigaAM v3 (speech model)"_s, u"Permission is hereby granted"_s},
        {u"GigaAM Multilingual (speech model)"_s, u"Permission is hereby granted"_s},
        {u"Nemotron 3.5 ASR (speech model)"_s, u"OpenMDW License Agreement"_s},
        {u"Georgian (speech model)"_s, u"\"AS IS\" basis"_s},
        {u"Basque (speech model)"_s, u"Apache License"_s},
        {u"Catalan (speech model)"_s, u"\"AS IS\" basis"_s},
        {u"Turkish light (speech model)"_s, u"END OF TERMS AND CONDITIONS"_s},
        {u"ONNX Runtime"_s, u"Permission is hereby granted"_s},
        {u"Silero VAD"_s, u"Permission is hereby granted"_s},
        {u"Gemma (on-device AI model)"_s, u"Gemma Prohibited Use Policy"_s},
    };
    // Stops the test on a mismatch, because the loop uses the index of entries to reach into rows.
    ASSERT_EQ(entries.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].packages, QStringList{rows[i].label}) << i;
        EXPECT_TRUE(entries[i].paragraphs.contains(rows[i].licence)) << rows[i].label.toStdString();
    }
    // Entry 0 is the hand-made "x", so the first real notice is entry 1.
    EXPECT_TRUE(entries[1].paragraphs.contains(u"\n\n"_s)); // paragraphs stay apart
}

TEST_F(LicensesAndGuidesTest, TheLibrariesNameTheirLicences)
{
    LicenseRegistry registry;
    registerLibraryLicenses(registry);
    // Registered second, so the first model has to follow directly after the nine libraries.
    registerModelLicenses(registry);
    const QList<LicenseEntry> entries = registry.entries();
    struct Row {
        QString label;
        QString licence;
    };
    const Row rows[] = {
        {u"Qt 6"_s, u"GNU Lesser General Public License version 3"_s},
        {u"QCoro"_s, u"Permission is hereby granted"_s},
        {u"JSON for Modern C++"_s, u"Permission is hereby granted"_s},
        {u"ICU"_s, u"Unicode License v3"_s},
        {u"OpenSSL"_s, u"Apache License"_s},
        {u"sherpa-onnx"_s, u"Apache License"_s},
        {u"libzip"_s, u"3-clause BSD"_s},
        {u"Poppler"_s, u"GNU General Public License version 2 or later"_s},
        {u"QtKeychain"_s, u"modified BSD"_s},
        // The models follow.
        {u"T-one (speech model)"_s, u"Apache License"_s},
    };
    // Only the start of the list is compared, the nine libraries and the first model; the other
    // models follow and are covered by the test above.
    ASSERT_GT(entries.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
        EXPECT_EQ(entries[i].packages, QStringList{rows[i].label}) << i;
        EXPECT_TRUE(entries[i].paragraphs.contains(rows[i].licence)) << rows[i].label.toStdString();
    }
}

// Notes each address before it answers, so a launch that is refused is recorded as well.
class RecordingLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &) const override { return true; }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return !refuse;
    }
    QList<QUrl> launched;
    bool refuse = false;
};

TEST_F(LicensesAndGuidesTest, TheGuidesFollowTheChosenLanguage)
{
    // Holds only for a build whose web site setting is this address; with none set, the address
    // would be empty.
    EXPECT_EQ(siteGuidesUri(), QUrl(u"https://kestrovale.app/guides/"_s));
    EXPECT_FALSE(siteGuidesUri().hasQuery());
    EXPECT_EQ(QUrlQuery(siteGuidesUri(u"uk"_s)).queryItemValue(u"lang"_s), u"uk"_s);

    QTemporaryDir folder;
    FakeHost host;
    // Declared before the engine, which keeps a plain pointer to it, so that it is destroyed after
    // the engine.
    RecordingLauncher launcher;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(), .plugins = {.urlLauncher = &launcher}},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));

    // Nothing is stored yet, so the address carries no language and the site picks one.
    openSiteGuides(engine);
    // The write is waited for, so that the next call finds the new language.
    resultOf(engine.preferences().setText(u"desk.locale"_s, u"uk"_s));
    openSiteGuides(engine);
    // An old code with a region: the site must be given "he".
    resultOf(engine.preferences().setText(u"desk.locale"_s, u"iw_IL"_s));
    openSiteGuides(engine);
    // The launcher now refuses, and the blank language counts as none chosen. The call must still
    // reach the launcher, with the plain address, which makes the fourth entry.
    launcher.refuse = true;
    resultOf(engine.preferences().setText(u"desk.locale"_s, u" "_s));
    openSiteGuides(engine);
    ASSERT_EQ(launcher.launched.size(), 4);
    EXPECT_EQ(launcher.launched[0], QUrl(u"https://kestrovale.app/guides/"_s));
    EXPECT_EQ(launcher.launched[1], QUrl(u"https://kestrovale.app/guides/?lang=uk"_s));
    EXPECT_EQ(launcher.launched[2], QUrl(u"https://kestrovale.app/guides/?lang=he"_s));
    EXPECT_EQ(launcher.launched[3], QUrl(u"https://kestrovale.app/guides/"_s));
}

} // namespace
