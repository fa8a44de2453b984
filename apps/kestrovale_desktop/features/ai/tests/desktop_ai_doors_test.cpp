#include "kestrovale/desktop_ai/desktop_ai_doors.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using Doors = QList<AiDoor>;

/// Both cloud engines are always there in the app; a state without them
/// shows that the cloud door follows its engine.
constexpr DesktopAiAvailability cloudOnly{.cloudTranslation = true, .cloudText = true};

struct DoorCase {
    const char *name;
    DesktopAiAvailability now;
    Doors translate;
    Doors fix;
    bool readyTranslate;
    bool readyFix;
    bool textTools;
    bool titles;
    bool titlesReady;
};

void PrintTo(const DoorCase &row, std::ostream *out)
{
    *out << row.name;
}

DesktopAiAvailability with(DesktopAiAvailability now, auto change)
{
    change(now);
    return now;
}

const Doors both{AiDoor::device, AiDoor::cloud};
const Doors cloud{AiDoor::cloud};

// The engines are available exactly when the model is ready: they share its path.
const DoorCase doorCases[] = {
    {"NotJudgedNotInstalled", cloudOnly, cloud, cloud, false, false, true, false, false},
    // Titles wait for the judgement even then; the engines need none.
    {"NotJudgedInstalledIsOfferedByItsEngines",
     with(cloudOnly, [](auto &n) { n.deviceTranslation = n.deviceText = n.installed = n.ready = true; }),
     both, both, true, true, true, false, true},
    {"JudgedAcceptedNotInstalled", with(cloudOnly, [](auto &n) { n.judged = true; }), both, both, false,
     false, true, true, false},
    {"RefusedForMemoryNotInstalled", with(cloudOnly, [](auto &n) { n.judged = n.refused = true; }), cloud,
     cloud, false, false, true, false, false},
    // Still offered so that the where-to-run flow asks again; never ready.
    {"RefusedForMemoryInstalled", with(cloudOnly, [](auto &n) { n.judged = n.refused = n.installed = true; }),
     both, both, false, false, true, true, false},
    // Short of disk for a download: an installed file stays usable.
    {"RefusedForStorageInstalled",
     with(cloudOnly,
          [](auto &n) {
              n.judged = n.refused = n.installed = n.ready = true;
              n.deviceTranslation = n.deviceText = true;
          }),
     both, both, true, true, true, true, true},
    {"InstalledAndReady",
     with(cloudOnly,
          [](auto &n) {
              n.judged = n.installed = n.ready = true;
              n.deviceTranslation = n.deviceText = true;
          }),
     both, both, true, true, true, true, true},
    // Each action asks the engine of its own kind.
    {"OnlyTheTextEngine", with(cloudOnly, [](auto &n) { n.deviceText = true; }), cloud, both, false, true,
     true, false, false},
    // Ready but the translation engine is not there: no titles yet.
    {"ReadyWithoutTranslationEngine",
     with(cloudOnly,
          [](auto &n) {
              n.judged = n.installed = n.ready = true;
              n.deviceText = true;
          }),
     both, both, false, true, true, true, false},
    {"NoCloudNoModel", DesktopAiAvailability{.judged = true, .refused = true}, Doors{}, Doors{}, false, false,
     false, false, false},
    {"NoCloudTranslationOnly", with(cloudOnly, [](auto &n) { n.cloudTranslation = false; }), Doors{}, cloud,
     false, false, true, false, false},
};

class DesktopAiDoorsTable : public ::testing::TestWithParam<DoorCase>
{};

TEST_P(DesktopAiDoorsTable, AnswersEveryQuestion)
{
    const DoorCase &c = GetParam();
    EXPECT_EQ(DesktopAiDoors::doorsFor(AiAction::translate, c.now), c.translate);
    EXPECT_EQ(DesktopAiDoors::doorsFor(AiAction::fix, c.now), c.fix);
    // Every text action reads the text engines, the same way as "fix".
    for (const AiAction text : {AiAction::rewrite, AiAction::write, AiAction::assistant}) {
        EXPECT_EQ(DesktopAiDoors::doorsFor(text, c.now), c.fix) << enumName(text).toStdString();
        EXPECT_EQ(DesktopAiDoors::deviceReadyFor(text, c.now), c.readyFix) << enumName(text).toStdString();
    }
    EXPECT_EQ(DesktopAiDoors::deviceReadyFor(AiAction::translate, c.now), c.readyTranslate);
    EXPECT_EQ(DesktopAiDoors::deviceReadyFor(AiAction::fix, c.now), c.readyFix);
    EXPECT_EQ(DesktopAiDoors::textToolsOffered(c.now), c.textTools);
    EXPECT_EQ(DesktopAiDoors::titlesOffered(c.now), c.titles);
    EXPECT_EQ(DesktopAiDoors::titlesReady(c.now), c.titlesReady);
}

INSTANTIATE_TEST_SUITE_P(DesktopAiDoors, DesktopAiDoorsTable, ::testing::ValuesIn(doorCases),
                         testing::RowName{});

} // namespace
} // namespace kestrovale
