#include "kestrovale/desktop/testing/lifecycle_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/device/delete_first.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/platform/device/reveal_in_file_manager.h"
#include "kestrovale/speech/network_path.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DeviceServicesTest : public TestFixture
{};

struct RevealRecord {
    QList<QStringList> shown;
    QList<QUrl> opened;
};

RevealSettings recording(RevealRecord &record, bool fileManagerAnswers)
{
    return RevealSettings{
        .showItems = [&record, fileManagerAnswers](QStringList uris) -> QCoro::Task<bool> {
            record.shown.append(uris);
            co_return fileManagerAnswers;
        },
        .openFolder =
            [&record](const QUrl &folder) {
                record.opened.append(folder);
                return true;
            },
    };
}

TEST_F(DeviceServicesTest, ARevealedPathTravelsAsOneItem)
{
    const QString path = u"/tmp/Shows; rm -rf ~/\"quoted\" 'it's'/out $(x).mp4"_s;
    RevealRecord record;
    resultOf(revealInFileManager(path, recording(record, true)));
    ASSERT_EQ(record.shown.size(), 1);
    ASSERT_EQ(record.shown[0].size(), 1);
    const QUrl item(record.shown[0][0], QUrl::StrictMode);
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(item.toLocalFile(), path);
    EXPECT_TRUE(record.opened.isEmpty());
}

TEST_F(DeviceServicesTest, WithoutAFileManagerTheFolderOpens)
{
    RevealRecord record;
    resultOf(revealInFileManager(u"/srv/My Videos/cut;1.mp4"_s, recording(record, false)));
    ASSERT_EQ(record.opened.size(), 1);
    EXPECT_EQ(record.opened[0].toLocalFile(), u"/srv/My Videos"_s);

    RevealRecord nothing;
    resultOf(revealInFileManager(QString(), recording(nothing, false)));
    EXPECT_TRUE(nothing.shown.isEmpty());
    EXPECT_TRUE(nothing.opened.isEmpty());
}

class ThrowingProbe final : public DeviceProbe
{
public:
    DesktopDeviceFacts read() const override { throw std::runtime_error("firmware"); }
};

TEST_F(DeviceServicesTest, AFailingProbeLeavesOnlyTheSystem)
{
    const DesktopDeviceInfo info = DesktopDeviceInfoSource(std::make_unique<ThrowingProbe>()).read();
    EXPECT_EQ(info, DesktopDeviceInfo{.os = u"linux"_s});
    // The real probe of this machine reads without failing.
    EXPECT_EQ(DesktopDeviceInfoSource().read().os, u"linux"_s);
}

TEST_F(DeviceServicesTest, AResidentModelIsNeverDeletedFirst)
{
    const ModelRelease release{.version = u"2026-01-01"_s,
                               .files = {RemoteModelFile{.name = u"m"_s, .bytes = 1000}}};
    const SpeechModelSpec spec{.id = u"alpha"_s,
                               .displayName = u"alpha"_s,
                               .languages = {u"de"_s},
                               .releases = {release}};
    auto store = std::make_shared<LifecyclePackStore>();
    const SpeechModelManager manager({spec}, store, SpeechModelManagerSettings{.runStartupCleanup = false});
    auto host = std::make_shared<FakeResidentHost>();
    EngineScope scope([host] { return host; });
    QTemporaryDir folder;

    host->workers.append({.packId = u"alpha"_s});
    EXPECT_FALSE(resultOf(desktopShouldDeleteFirst(spec, manager, folder.path(), scope)));
    host->workers.clear();
    // Not resident: an unknown disk deletes first.
    EXPECT_TRUE(resultOf(desktopShouldDeleteFirst(spec, manager, QString(), scope)));
}

TEST_F(DeviceServicesTest, ANetworkPathNeedsAnAddressBeyondThisMachine)
{
    const auto path = [](std::initializer_list<const char *> addresses) {
        QList<QHostAddress> list;
        for (const char *address : addresses)
            list.append(QHostAddress(QString::fromLatin1(address)));
        return addressesHavePath(list);
    };
    EXPECT_FALSE(path({}));
    EXPECT_FALSE(path({"127.0.0.1", "::1", "169.254.3.4", "fe80::1"}));
    EXPECT_TRUE(path({"127.0.0.1", "192.168.1.20"}));
    EXPECT_TRUE(path({"fe80::1", "2001:db8::5"}));
}

} // namespace
