/*
 * Checks how a waveform cell loads, trims and keeps its levels, first alone and then inside the
 * strip. The pipeline fake records each cell request and leaves it open until the test answers it
 * by index, so answers can arrive late, out of order or as failures. `shown()` is the result the
 * tests compare.
 */
#include "clip_waveform.h"
#include "sequence_strip_fixture.h"

#include "kestrovale/editor/canvas/waveform_strip.h"

#include <QCoro/QCoroTask>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

AudioWaveformData levels(QList<double> values)
{
    AudioWaveformData data;
    data.channels = {std::move(values)};
    return data;
}

const QList<double> eightLevels{0, 1, 2, 3, 4, 5, 6, 7};

} // namespace

class ClipWaveformTest : public SequenceStripTest
{
protected:
    void TearDown() override
    {
        // The cell was built on the fixture's pipeline, so it goes before the base class tears
        // down.
        cell.reset();
        SequenceStripTest::TearDown();
    }

    std::unique_ptr<sequence::ClipWaveform> cell;
};

TEST_F(ClipWaveformTest, OnlyTheAnswerToTheLatestTrimIsShown)
{
    cell = std::make_unique<sequence::ClipWaveform>(pipeline, probedVideo(u"a"_s, 1000));
    cell->setClip(probedVideo(u"a"_s, 1000, TimeRange{0ms, 500ms}));
    cell->setClip(probedVideo(u"a"_s, 1000, TimeRange{500ms, 1000ms}));
    // The constructor asks once and each changed trim asks again, without waiting for the earlier
    // answers.
    ASSERT_EQ(pipeline->cellRequests().size(), 3);
    for (const auto &request : pipeline->cellRequests())
        EXPECT_EQ(request.path, u"/media/a.mp4"_s);

    pipeline->answer(2, levels(eightLevels));
    ASSERT_NE(cell->shown(), nullptr);
    // Eight levels over 1000 ms are 125 ms each, so the trim from 500 to 1000 ms keeps indices 4
    // to 7.
    EXPECT_EQ(cell->shown()->channels, (QList<QList<double>>{{4, 5, 6, 7}}));
    EXPECT_EQ(cell->findChild<WaveformStrip *>()->data(), cell->shown());

    // The earlier loads come back late, each with other levels: dropped.
    const auto latest = cell->shown();
    pipeline->answer(1, levels({9, 9, 9, 9}));
    pipeline->answer(0, levels({8, 8}));
    // Compares pointers, not levels: a dropped answer must not even replace the shown object.
    EXPECT_EQ(cell->shown(), latest);
}

TEST_F(ClipWaveformTest, TheLevelsAreFetchedAgainOnlyForAnotherPathOrTrim)
{
    cell = std::make_unique<sequence::ClipWaveform>(pipeline, probedVideo(u"a"_s, 1000));
    MediaSource renamed = probedVideo(u"a"_s, 1000);
    renamed.displayName = u"Take two"_s;
    cell->setClip(renamed);
    // A new display name alone leaves path and trim equal, so the first request stays the only
    // one.
    EXPECT_EQ(pipeline->cellRequests().size(), 1);

    cell->setClip(probedVideo(u"b"_s, 1000));
    ASSERT_EQ(pipeline->cellRequests().size(), 2);
    EXPECT_EQ(pipeline->cellRequests()[1].path, u"/media/b.mp4"_s);
}

TEST_F(ClipWaveformTest, AFailedLoadKeepsWhatWasShown)
{
    cell = std::make_unique<sequence::ClipWaveform>(pipeline, probedVideo(u"a"_s, 1000));
    pipeline->answer(0, levels({1, 2}));
    const auto shown = cell->shown();
    ASSERT_NE(shown, nullptr);

    cell->setClip(probedVideo(u"a"_s, 1000, TimeRange{0ms, 500ms}));
    // Both kinds of failure are tried, each after a trim change that starts a new load; the levels
    // of the first answer stay up.
    pipeline->answer(1, VideoPipelineFailure(VideoPipelineException{u"decode"_s, u"no audio"_s}));
    EXPECT_EQ(cell->shown(), shown);

    cell->setClip(probedVideo(u"a"_s, 1000, TimeRange{0ms, 250ms}));
    pipeline->answer(2, VideoPipelineFailure(PassThroughFault{u"bad level"_s}));
    EXPECT_EQ(cell->shown(), shown);

    // A file without sound shows the empty look.
    cell->setClip(probedVideo(u"a"_s, 1000));
    pipeline->answer(3, AudioWaveformData{});
    // An answer with no channels is a success, unlike the failures above, so it does replace the
    // old levels.
    ASSERT_NE(cell->shown(), nullptr);
    EXPECT_TRUE(cell->shown()->channels.isEmpty());
}

TEST_F(ClipWaveformTest, AnAnswerAfterTheCellHasGoneIsDropped)
{
    cell = std::make_unique<sequence::ClipWaveform>(pipeline, probedVideo(u"a"_s, 1000));
    cell.reset();
    // The answer arrives with its cell destroyed; the load must not touch the cell when it
    // resumes.
    pipeline->answer(0, levels(eightLevels));
    EXPECT_EQ(pipeline->cellRequests().size(), 1);
}

TEST_F(ClipWaveformTest, ATrimChangeOfAClipReloadsItsCellInTheStrip)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    ASSERT_EQ(pipeline->cellRequests().size(), 2);
    nextPlayerDuration = ms(1000);
    QCoro::waitFor(controller->select(u"a"_s));
    // Selecting a clip changes neither its path nor its trim, so no cell loads again.
    EXPECT_EQ(pipeline->cellRequests().size(), 2);

    controller->setInPoint(ms(500));
    ASSERT_EQ(controller->project().sources[0].trim, (TimeRange{ms(500), ms(1000)}));
    controller->setInPoint(ms(750));
    const auto requests = pipeline->cellRequests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[2].path, u"/media/a.mp4"_s);
    EXPECT_EQ(requests[3].path, u"/media/a.mp4"_s);

    const auto cells = strip->findChildren<sequence::ClipWaveform *>();
    ASSERT_EQ(cells.size(), 2);
    // The cell is found by its clip's id, so the test does not depend on the order of the
    // children.
    sequence::ClipWaveform *first = cells[0]->clip().id == u"a"_s ? cells[0] : cells[1];
    // The newest request is answered first. Its trim starts at 750 ms, which is index 6 of eight,
    // leaving levels 6 and 7; the answer for 500 ms then comes too late to count.
    pipeline->answer(3, levels(eightLevels));
    pipeline->answer(2, levels({9, 9, 9, 9}));
    ASSERT_NE(first->shown(), nullptr);
    EXPECT_EQ(first->shown()->channels, (QList<QList<double>>{{6, 7}}));
}

} // namespace kestrovale::testing
