#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DeviceAliasStoreTest : public TestFixture
{
protected:
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    const QString key = u"desk.deviceAliases"_s;
};

TEST_F(DeviceAliasStoreTest, TheStoredRecordIsReadWhenMade)
{
    const struct {
        QString stored;
        std::optional<QString> phone;
        std::optional<QString> tablet;
    } rows[] = {
        {uR"({"phone":"Kitchen","tablet":"Den"})"_s, u"Kitchen"_s, u"Den"_s},
        // Values that are not text are left out, the rest kept.
        {uR"({"phone":3,"tablet":"Den"})"_s, std::nullopt, u"Den"_s},
        {uR"(["phone"])"_s, std::nullopt, std::nullopt},
        {u"{broken"_s, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        resultOf(preferences.setText(key, row.stored));
        const DeviceAliasStore aliases(preferences);
        EXPECT_EQ(aliases.aliasFor(u"phone"_s), row.phone) << row.stored.toStdString();
        EXPECT_EQ(aliases.aliasFor(u"tablet"_s), row.tablet) << row.stored.toStdString();
    }
}

TEST_F(DeviceAliasStoreTest, RenameTellsTheListenersThenWritesTheWholeMap)
{
    DeviceAliasStore aliases(preferences);
    QStringList heard;
    const auto listening = aliases.observe([&] { heard.append(preferences.getText(key).value_or(u"-"_s)); });

    resultOf(aliases.rename(u"phone"_s, u"  Kitchen  "_s));
    resultOf(aliases.rename(u"tablet"_s, u"Den"_s));
    EXPECT_EQ(aliases.aliasFor(u"phone"_s), u"Kitchen"_s);
    EXPECT_EQ(preferences.getText(key), uR"({"phone":"Kitchen","tablet":"Den"})"_s);
    // Told before the write: the first listener still saw no record.
    EXPECT_EQ(heard.value(0), u"-"_s);

    resultOf(aliases.rename(u"phone"_s, u" "_s));
    EXPECT_EQ(aliases.aliasFor(u"phone"_s), std::nullopt);
    EXPECT_EQ(preferences.getText(key), uR"({"tablet":"Den"})"_s);
    EXPECT_EQ(heard.size(), 3);

    // The same alias again, or clearing one that is not there: nothing.
    resultOf(aliases.rename(u"tablet"_s, u"Den "_s));
    resultOf(aliases.rename(u"watch"_s, u""_s));
    EXPECT_EQ(heard.size(), 3);

    const DeviceAliasStore reread(preferences);
    EXPECT_EQ(reread.aliasFor(u"tablet"_s), u"Den"_s);
}

} // namespace
