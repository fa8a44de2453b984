// Who the station's pill says listens: this computer or the chosen device,
// with the microphone it listens with.
#include "kestrovale/editor_model/station_listens.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QList<VoiceInput> inputs{{.id = u"sys"_s, .name = u"Built-in microphone"_s, .system = true},
                               {.id = u"usb"_s, .name = u"USB microphone"_s}};

DeviceVoice voice(bool chosen, std::optional<QString> input = std::nullopt)
{
    return {.available = true, .chosen = chosen, .inputs = inputs, .chosenInput = std::move(input)};
}

DeviceRow tablet(std::optional<DeviceVoice> listens)
{
    return {.id = u"tab"_s, .name = u"Reading tablet"_s, .voice = std::move(listens)};
}

struct ListensCase {
    const char *name;
    std::optional<DeviceVoice> thisComputer;
    QList<DeviceRow> rows;
    QString expected;
};

class StationListens : public ::testing::TestWithParam<ListensCase>
{};

TEST_P(StationListens, NamesTheListeningDeviceAndItsMicrophone)
{
    const ListensCase &row = GetParam();
    EXPECT_EQ(stationListensText(row.thisComputer, u"This computer"_s, row.rows), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationListens,
    ::testing::Values(
        ListensCase{"thisComputerOnTheSystemDefault",
                    voice(true),
                    {},
                    u"This computer · Built-in microphone"_s},
        ListensCase{"thisComputerOnAChosenMicrophone",
                    voice(true, u"usb"_s),
                    {tablet(voice(false))},
                    u"This computer · USB microphone"_s},
        ListensCase{"aDeviceListens",
                    voice(false),
                    {tablet(voice(true, u"usb"_s))},
                    u"Reading tablet · USB microphone"_s},
        ListensCase{"aMicrophoneNoLongerOfferedLeavesTheDeviceAlone",
                    std::nullopt,
                    {tablet(voice(true, u"gone"_s))},
                    u"Reading tablet"_s},
        ListensCase{"nobodyListens", voice(false), {tablet(voice(false)), tablet(std::nullopt)}, QString()}),
    [](const ::testing::TestParamInfo<ListensCase> &param) { return std::string(param.param.name); });

} // namespace
