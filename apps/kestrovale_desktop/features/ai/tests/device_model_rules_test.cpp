/*
 * Checks the limits that decide whether a computer may hold the on-device model, apart from any
 * download. Two value-parameterised suites feed memory and free-space figures to DeviceModelRules
 * and compare the optional refusal it returns, where an empty optional means accepted. Two plain
 * tests then pin the printed enum names and compare hostDeviceFacts() with the running machine's
 * /proc/meminfo, so that last test needs a Linux host.
 */
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/desktop_ai/host_device_facts.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

constexpr qint64 packBytes = 2489894016;

struct MemoryCase {
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold letters,
    // digits or underscores.
    const char *name;
    std::optional<qint64> memoryMb;
    std::optional<DeviceModelRefusal> verdict;
};

class MemoryRule : public ::testing::TestWithParam<MemoryCase>
{};

TEST_P(MemoryRule, JudgesOnlyTheMemory)
{
    const MemoryCase &given = GetParam();
    // Whether the pack is installed and how large it is change nothing.
    for (const bool installed : {false, true}) {
        for (const qint64 bytes : {qint64(0), packBytes}) {
            const DeviceFacts facts{.platform = DevicePlatform::linux, .memoryMb = given.memoryMb};
            EXPECT_EQ(DeviceModelRules::refusal(facts, installed, bytes), given.verdict)
                << given.name << " installed " << installed << " bytes " << bytes;
        }
    }
}

// 7600 MB is the lowest accepted figure here and 7599 is refused. 7.4 GiB is 7.4 * 1024 = 7577.6,
// cut to 7577, so it falls below the line. An unreadable size is let through, whereas a size read
// as 0 is refused.
INSTANTIATE_TEST_SUITE_P(DeviceModelRules, MemoryRule,
                         ::testing::Values(MemoryCase{"justUnder", 7599, DeviceModelRefusal::memory},
                                           MemoryCase{"atTheLine", 7600, std::nullopt},
                                           MemoryCase{"unreadable", std::nullopt, std::nullopt},
                                           MemoryCase{"eightGiB", 8192, std::nullopt},
                                           MemoryCase{"sevenPointFourGiB", 7577, DeviceModelRefusal::memory},
                                           MemoryCase{"none", 0, DeviceModelRefusal::memory}),
                         [](const ::testing::TestParamInfo<MemoryCase> &row) {
                             return std::string(row.param.name);
                         });

struct StorageCase {
    const char *name;
    std::optional<qint64> freeBytes;
    qint64 missingBytes;
    std::optional<DeviceModelRefusal> verdict;
};

class StorageRule : public ::testing::TestWithParam<StorageCase>
{};

TEST_P(StorageRule, WantsTheMissingBytesAndTheMargin)
{
    const StorageCase &given = GetParam();
    EXPECT_EQ(DeviceModelRules::storageRefusal(given.freeBytes, given.missingBytes), given.verdict);
}

constexpr qint64 margin = DeviceModelRules::storageMarginBytes;

// The needed room is missingBytes plus margin, and equality passes. With nothing left to fetch the
// margin is still wanted, so 0 free bytes are refused even for 0 missing ones.
INSTANTIATE_TEST_SUITE_P(
    DeviceModelRules, StorageRule,
    ::testing::Values(
        StorageCase{"unknownFreeSpace", std::nullopt, packBytes, std::nullopt},
        StorageCase{"exactlyEnough", packBytes + margin, packBytes, std::nullopt},
        StorageCase{"oneByteShort", packBytes + margin - 1, packBytes, DeviceModelRefusal::storage},
        StorageCase{"roomForThePackButNotTheMargin", packBytes, packBytes, DeviceModelRefusal::storage},
        StorageCase{"nothingLeftToFetch", margin, 0, std::nullopt},
        StorageCase{"aFullDisk", 0, 0, DeviceModelRefusal::storage}),
    [](const ::testing::TestParamInfo<StorageCase> &row) { return std::string(row.param.name); });

TEST(DeviceModelNames, PrintWithTheirTypes)
{
    EXPECT_EQ(toString(DevicePlatform::windows), u"DevicePlatform.windows");
    EXPECT_EQ(toString(DevicePlatform::linux), u"DevicePlatform.linux");
    EXPECT_EQ(toString(DeviceModelRefusal::memory), u"DeviceModelRefusal.memory");
    EXPECT_EQ(toString(DeviceModelRefusal::storage), u"DeviceModelRefusal.storage");
}

TEST(HostDeviceFacts, ReadTheMemoryTheKernelReports)
{
    const DeviceFacts facts = hostDeviceFacts();
    EXPECT_EQ(facts.platform, DevicePlatform::linux);
    ASSERT_TRUE(facts.memoryMb.has_value());
    // MemTotal leaves out what the kernel keeps for itself, so the physical
    // pages are a little more, never less.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    // simplified() turns the run of spaces after the label into one, so "MemTotal:   16384000 kB"
    // splits with the number at index 1.
    const QByteArray first = meminfo.readLine().simplified();
    ASSERT_TRUE(first.startsWith("MemTotal:"));
    const qint64 totalKb = first.split(' ').at(1).toLongLong();
    EXPECT_GE(*facts.memoryMb, totalKb >> 10);
    // A reading left in kB would be 1024 times too large and break this upper bound. 16384000 kB
    // gives 16000 MB, so the reading must lie in 16000 to 31999.
    EXPECT_LT(*facts.memoryMb, (totalKb >> 10) * 2);
}

} // namespace
} // namespace kestrovale
