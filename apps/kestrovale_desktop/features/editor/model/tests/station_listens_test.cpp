// Who the station's pill says listens: the voice's name, with the
// microphone it listens with when that one is offered and named.
#include "kestrovale/editor_model/station_listens.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The offered microphones: the system one, a named one, and one whose name is only spaces and so
// must count as nameless.
const QList<VoiceInput> inputs{{.id = u"sys"_s, .name = u"Built-in microphone"_s, .system = true},
                               {.id = u"usb"_s, .name = u"USB microphone"_s},
                               {.id = u"blank"_s, .name = u"  "_s}};

struct ListensCase {
    // Also used as the test's name in gtest, which takes only letters, digits and underscores,
    // hence no spaces.
    const char *name;
    // Filled in the order of the voice's name, the id of the chosen microphone or nullopt, and the
    // microphones on offer.
    StationListener listener;
    QString expected;
};

class StationListens : public ::testing::TestWithParam<ListensCase>
{};

TEST_P(StationListens, NamesTheVoiceAndTheMicrophoneItListensWith)
{
    // A microphone is named only if its id is found among those offered and its name is not blank:
    // "usb" gives "USB microphone", while "gone" and "blank" give the voice's name with no
    // separator left behind.
    EXPECT_EQ(stationListensText(GetParam().listener), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StationListens,
                         ::testing::Values(ListensCase{"thisComputerOnAChosenMicrophone",
                                                       {u"This computer"_s, u"usb"_s, inputs},
                                                       u"This computer · USB microphone"_s},
                                           ListensCase{"noChoiceNamesNoMicrophone",
                                                       {u"This computer"_s, std::nullopt, inputs},
                                                       u"This computer"_s},
                                           ListensCase{"aDeviceOnItsChosenInput",
                                                       {u"Reading tablet"_s, u"sys"_s, inputs},
                                                       u"Reading tablet · Built-in microphone"_s},
                                           ListensCase{"aMicrophoneNoLongerOfferedLeavesTheNameAlone",
                                                       {u"Reading tablet"_s, u"gone"_s, inputs},
                                                       u"Reading tablet"_s},
                                           ListensCase{"aNamelessMicrophoneLeavesTheNameAlone",
                                                       {u"Reading tablet"_s, u"blank"_s, inputs},
                                                       u"Reading tablet"_s}),
                         [](const ::testing::TestParamInfo<ListensCase> &param) {
                             // Names each test after its case instead of its index, so the names
                             // must differ from one another.
                             return std::string(param.param.name);
                         });

} // namespace
