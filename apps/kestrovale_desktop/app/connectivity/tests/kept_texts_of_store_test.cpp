#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"
#include "kestrovale/devices/kept_texts_store.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class KeptTextsOfStoreTest : public TestFixture
{};

TEST_F(KeptTextsOfStoreTest, TheHubSeesTheKeptDevicesTheirChangesAndErasesThemOnDisk)
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/KeptTexts"_s;
    const auto store = std::make_shared<KeptTextsStore>(
        root, [](const QString &) {},
        KeptTextsStoreSettings{.files = std::make_shared<ScriptedFileSystem>(),
                               .wallClock = {},
                               .debugLog = {}});
    ASSERT_TRUE(resultOf(store->load()).ok());
    KeptTextsOfStore kept(store);
    int heard = 0;
    QObject::connect(&kept, &KeptTexts::changed, [&] { ++heard; });

    resultOf(store->applyChanged(u"p1"_s, LibraryEntry{u"a"_s, 1, u"{}"_s}));
    resultOf(store->saveDraft(u"t2"_s, KeptDraft{u"s"_s, u"{}"_s, 1, 1}));
    EXPECT_EQ(kept.deviceIds(), (QStringList{u"p1"_s, u"t2"_s}));
    EXPECT_EQ(heard, 2);

    kept.erase(u"p1"_s);
    EXPECT_EQ(kept.deviceIds(), QStringList{u"t2"_s});
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(root + u"/p1"_s); }));
}

} // namespace
