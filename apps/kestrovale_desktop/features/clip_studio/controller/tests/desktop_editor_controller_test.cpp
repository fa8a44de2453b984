/*
 * Drives a DesktopEditorController through adding, selecting, splitting, trimming, captioning,
 * volume and reordering, and reads the results back from its project and its fake collaborators. A
 * test builds the controller with make(), after which the scripted pipeline answers probes and
 * waveforms and each selection that opens a source takes a new fake player. The player's length,
 * state and held open are copied from fixture fields when it is made, so they must be set before
 * the call that selects. Two time scales run through the expectations: media time inside one file,
 * and sequence time over the trimmed clips laid end to end.
 */
#include "editor_controller_fixture.h"

#include "kestrovale/core/testing/row_name.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Facts with both picture and sound, which the controller files as a video. Calling it again with
// the same length gives an equal value, so a test can compare the stored metadata as a whole.
VideoMetadata videoFacts(qint64 durationMs)
{
    VideoMetadata facts;
    facts.duration = ms(durationMs);
    facts.width = 1920;
    facts.height = 1080;
    facts.fps = 30;
    facts.hasVideo = true;
    facts.hasAudio = true;
    return facts;
}

} // namespace

TEST_F(EditorControllerTest, AnAddedFileBecomesALocalSourceAndIsSelected)
{
    make(EditorProject{});
    pipeline->setProbe(u"/clips/day one/take.mp4"_s, videoFacts(4000));
    AudioWaveformData levels;
    levels.channels = {{0.1, 0.2}};
    pipeline->setWaveform(u"/clips/day one/take.mp4"_s, levels);
    // Adding a file also selects it and so opens a player. The length has to be in place before
    // addSource, or the player would report 0 and the trim range below would not reach 4000 ms.
    nextPlayerDuration = ms(4000);

    const auto added = run(controller->addSource(u"/clips/day one/take.mp4"_s));

    ASSERT_TRUE(added.ok());
    // The id is the wall clock in microseconds behind a prefix. Virtual time has not moved since
    // the start, so the value is known exactly.
    const QString expectedId = u"src-"_s + QString::number(VirtualClock::wallStartMicroseconds);
    EXPECT_EQ(*added, expectedId);
    ASSERT_EQ(controller->project().sources.size(), 1);
    const MediaSource &source = controller->project().sources[0];
    EXPECT_EQ(source.kind, MediaKind::video);
    EXPECT_EQ(source.origin, u"local"_s);
    EXPECT_EQ(source.displayName, u"take.mp4"_s);
    EXPECT_FALSE(source.linked);
    EXPECT_EQ(source.trim, std::nullopt);
    EXPECT_EQ(source.metadata, videoFacts(4000));
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(controller->selectedId(), expectedId);
    ASSERT_EQ(players.size(), 1);
    // There is no seek after the open, because an untrimmed source starts at zero. A trimmed one
    // adds a seek to its in point.
    EXPECT_EQ(players[0]->calls(), QStringList{u"open /clips/day one/take.mp4"_s});
    EXPECT_EQ(controller->trimRange(), (TimeRange{0us, ms(4000)}));
    EXPECT_EQ(pipeline->waveformRequests(), QList<QString>{u"/clips/day one/take.mp4 240"_s});
    EXPECT_EQ(controller->waveform(), levels);
}

// A probe with sound and no picture makes the source audio. It then serves as the music source and
// is left out of the sequence clips, which stay at two. The display name is the part after the
// last backslash, so Windows paths are split as well as those with forward slashes.
TEST_F(EditorControllerTest, SoundAloneIsAnAudioSourceAndNoClip)
{
    make(projectOf({sourceOf(u"v1"_s, 1000), sourceOf(u"v2"_s, 1000)}));
    VideoMetadata tone;
    tone.duration = ms(3000);
    tone.hasAudio = true;
    pipeline->setProbe(u"C:\\music\\bed.m4a"_s, tone);

    const auto added = run(controller->addSource(u"C:\\music\\bed.m4a"_s));

    ASSERT_TRUE(added.ok() && added->has_value());
    const auto source = controller->project().sourceById(**added);
    EXPECT_EQ(source->kind, MediaKind::audio);
    EXPECT_EQ(source->displayName, u"bed.m4a"_s);
    EXPECT_EQ(controller->musicSource()->id, **added);
    EXPECT_EQ(controller->sequenceClips().size(), 2);
}

// No probe is scripted for this path, so the fake pipeline refuses it. A refusal by the pipeline
// is not an error of the task: addSource succeeds with an empty id and leaves the message in
// lastError.
TEST_F(EditorControllerTest, AFileThePipelineCannotReadChangesNothingAndShowsItsMessage)
{
    make(projectOf({sourceOf(u"v1"_s, 1000)}));
    // Busy is sampled inside the change signal, so the list shows what a listener would have seen.
    // It must be exactly true and then false, with no further notification between or after.
    QList<bool> busyOnNotification;
    QObject::connect(controller.get(), &Observable::changed,
                     [&] { busyOnNotification << controller->busy(); });

    const auto added = run(controller->addSource(u"/clips/notes.txt"_s));

    ASSERT_TRUE(added.ok());
    EXPECT_EQ(*added, std::nullopt);
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(controller->lastError(), u"Not a media file: /clips/notes.txt"_s);
    EXPECT_EQ(controller->project(), projectOf({sourceOf(u"v1"_s, 1000)}));
    EXPECT_EQ(busyOnNotification, (QList<bool>{true, false}));
    EXPECT_TRUE(players.isEmpty());
}

// A PassThroughFault takes the other way out: it comes back as the error of the task itself. Busy
// must be cleared on this path too, and no source may be left half added.
TEST_F(EditorControllerTest, AFaultThatIsNotThePipelinesComesBackAndClearsBusy)
{
    make(EditorProject{});
    pipeline->setProbe(u"/clips/odd.mp4"_s,
                       VideoPipelineFailure(PassThroughFault{u"durationMs is a text"_s}));

    const auto added = run(controller->addSource(u"/clips/odd.mp4"_s));

    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), VideoPipelineFailure(PassThroughFault{u"durationMs is a text"_s}));
    EXPECT_FALSE(controller->busy());
    EXPECT_TRUE(controller->project().sources.isEmpty());
}

TEST_F(EditorControllerTest, ProbesEndingInTheSameMicrosecondGiveSourcesTheirOwnIds)
{
    make(EditorProject{});
    for (const QString &path : {u"/a.mp4"_s, u"/b.mp4"_s, u"/c.mp4"_s})
        pipeline->setProbe(path, videoFacts(1000));
    // Three additions waiting on their probes, answered together.
    pipeline->holdProbes();
    // QCoro tasks start running when they are called, so all three additions are already waiting
    // at their probes before the release. The ids are therefore given out while the clock shows
    // the same microsecond.
    auto first = controller->addSource(u"/a.mp4"_s);
    auto second = controller->addSource(u"/b.mp4"_s);
    auto third = controller->addSource(u"/c.mp4"_s);
    pipeline->releaseProbes();

    const QString stamp = u"src-"_s + QString::number(VirtualClock::wallStartMicroseconds);
    EXPECT_EQ(*run(std::move(first)), stamp);
    // The stamp alone is taken by the first source, so the later ones count up behind it with -1
    // and -2. Without the suffix sourceById could not tell the three apart.
    EXPECT_EQ(*run(std::move(second)), stamp + u"-1"_s);
    EXPECT_EQ(*run(std::move(third)), stamp + u"-2"_s);
    EXPECT_EQ(controller->project().sourceById(stamp + u"-2"_s)->path, u"/c.mp4"_s);
}

// One playhead position on a 2000 ms clip and the two trims expected from the cut. An empty trim
// means the clip uses its full length.
struct SplitRow {
    std::string name;
    std::optional<TimeRange> trim;
    qint64 playheadMs;
    std::optional<TimeRange> first; // none: no split
    std::optional<TimeRange> second;
};

class SplitAt : public EditorControllerTest, public ::testing::WithParamInterface<SplitRow>
{};

// Both parts must be at least 100 ms long, measured from the ends of the trim and not of the file.
// A refused split leaves the project and the selection as they were.
TEST_P(SplitAt, CutsOnlyWhereBothPartsKeepAMinimumLength)
{
    const SplitRow &row = GetParam();
    // The second source shows where the new part goes: directly behind the clip it was cut from,
    // not at the end of the list.
    make(projectOf({sourceOf(u"a"_s, 2000, MediaKind::video, row.trim), sourceOf(u"b"_s, 1000)}));
    selectReady(u"a"_s);
    // Outside the sequence the playhead is the media's own time.
    run(controller->scrubActiveLocal(ms(row.playheadMs)));
    // Taken after the scrub, so the comparison covers the split alone.
    const EditorProject before = controller->project();

    run(controller->splitAtPlayhead());

    if (!row.first) {
        EXPECT_EQ(controller->project(), before);
        EXPECT_EQ(controller->selectedId(), u"a"_s);
        return;
    }
    const QList<MediaSource> &sources = controller->project().sources;
    ASSERT_EQ(sources.size(), 3);
    EXPECT_EQ(sources[0].id, u"a"_s);
    EXPECT_EQ(sources[0].trim, row.first);
    EXPECT_EQ(sources[1].id, u"a#s0"_s);
    EXPECT_EQ(sources[1].trim, row.second);
    // A split writes no media. Both parts point at the same file and differ in their id and trim.
    EXPECT_EQ(sources[1].path, sources[0].path);
    EXPECT_EQ(sources[2].id, u"b"_s);
    EXPECT_EQ(controller->selectedId(), u"a#s0"_s);
}

// The rows sit on both sides of the limit. A cut at 1901 ms leaves 2000 - 1901 = 99 ms and is
// refused, while 1900 leaves exactly 100 and is made. With a trim from 500 ms, a playhead at 599
// is again only 99 ms in. A playhead at 100 is moved to 500, which would leave an empty first
// part.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitAt,
    ::testing::Values(
        SplitRow{"99ms_after_the_start", {}, 99, {}, {}},
        SplitRow{"100ms_after_the_start", {}, 100, TimeRange{0us, ms(100)}, TimeRange{ms(100), ms(2000)}},
        SplitRow{"100ms_before_the_end", {}, 1900, TimeRange{0us, ms(1900)}, TimeRange{ms(1900), ms(2000)}},
        SplitRow{"99ms_before_the_end", {}, 1901, {}, {}},
        SplitRow{"99ms_after_a_trimmed_start", TimeRange{ms(500), ms(1500)}, 599, {}, {}},
        SplitRow{"inside_a_trim", TimeRange{ms(500), ms(1500)}, 1000, TimeRange{ms(500), ms(1000)},
                 TimeRange{ms(1000), ms(1500)}},
        SplitRow{"playhead_before_the_trim_counts_as_its_start", TimeRange{ms(500), ms(1500)}, 100, {}, {}}),
    RowName());

// The id a#s0 already belongs to another source, so the first split takes a#s1. Splitting that
// part adds a suffix to its whole id and starts again from 0, giving a#s1#s0.
TEST_F(EditorControllerTest, SplitSuffixesTakeTheFirstFreeNumberAndPileUp)
{
    make(projectOf({sourceOf(u"a"_s, 3000), sourceOf(u"a#s0"_s, 1000)}));
    selectReady(u"a"_s);
    run(controller->scrubActiveLocal(ms(1000)));

    run(controller->splitAtPlayhead());
    ASSERT_EQ(controller->selectedId(), u"a#s1"_s);
    // The second part, split again, takes a second suffix.
    nextPlayerDuration = ms(3000);
    // The playhead is in media time: 2000 ms lies in the middle of the second part, which covers
    // 1000 to 3000 ms of the file.
    run(controller->scrubActiveLocal(ms(2000)));
    run(controller->splitAtPlayhead());

    QStringList ids;
    for (const MediaSource &source : controller->project().sources)
        ids << source.id;
    EXPECT_EQ(ids, (QStringList{u"a"_s, u"a#s1"_s, u"a#s1#s0"_s, u"a#s0"_s}));
    EXPECT_EQ(controller->project().sources[1].trim, (TimeRange{ms(1000), ms(2000)}));
    EXPECT_EQ(controller->project().sources[2].trim, (TimeRange{ms(2000), ms(3000)}));
}

// An empty in or out leaves that point alone. The range is what the controller reports as the
// trim, and stored is what the project keeps, which is nothing when the range covers the whole
// media.
struct TrimRow {
    std::string name;
    std::optional<qint64> inMs;
    std::optional<qint64> outMs;
    TimeRange range;
    std::optional<TimeRange> stored;
};

class TrimPoints : public EditorControllerTest, public ::testing::WithParamInterface<TrimRow>
{};

TEST_P(TrimPoints, KeepTheClipAtLeastAMinimumLongAndStoreAFullLengthAsNoTrim)
{
    const TrimRow &row = GetParam();
    make(projectOf({sourceOf(u"a"_s, 2000, MediaKind::video, TimeRange{ms(500), ms(1500)})}));
    selectReady(u"a"_s);

    // The in point is set before the out point. In the row that sets both, the range goes from
    // 500-1500 to 0-1500 and then to 0-2000, and only the last step reaches full length and clears
    // the stored trim.
    if (row.inMs)
        controller->setInPoint(ms(*row.inMs));
    if (row.outMs)
        controller->setOutPoint(ms(*row.outMs));

    EXPECT_EQ(controller->trimRange(), row.range);
    EXPECT_EQ(controller->project().sources[0].trim, row.stored);
}

// The point being moved gives way and the other one stays. An out point at 200 ms before the in
// point at 500 lands on 500 + 100 = 600, and an in point at 1800 beyond the out point at 1500
// lands on 1500 - 100 = 1400. Points outside the media stop at 0 or at its 2000 ms end.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrimPoints,
    ::testing::Values(
        TrimRow{"out_before_in", {}, 200, TimeRange{ms(500), ms(600)}, TimeRange{ms(500), ms(600)}},
        TrimRow{"in_beyond_out", 1800, {}, TimeRange{ms(1400), ms(1500)}, TimeRange{ms(1400), ms(1500)}},
        TrimRow{"in_below_zero", -300, {}, TimeRange{0us, ms(1500)}, TimeRange{0us, ms(1500)}},
        TrimRow{"out_beyond_the_media", {}, 9000, TimeRange{ms(500), ms(2000)}, TimeRange{ms(500), ms(2000)}},
        TrimRow{"back_to_full_length", 0, 2000, TimeRange{0us, ms(2000)}, std::nullopt}),
    RowName());

// The source exists but was never selected, so there is no open clip for the points to act on. The
// calls must also stay silent, with no change signal for a change that did not happen.
TEST_F(EditorControllerTest, PointsWithoutAnOpenSelectionDoNothing)
{
    make(projectOf({sourceOf(u"a"_s, 2000)}));
    const int before = notifications;
    controller->setInPoint(ms(300));
    controller->setOutPoint(ms(900));
    run(controller->splitAtPlayhead());
    EXPECT_EQ(controller->project(), projectOf({sourceOf(u"a"_s, 2000)}));
    EXPECT_EQ(notifications, before);
}

// Each existing start becomes a cue of 500 ms. An empty added range means the new cue must be
// refused.
struct CueRow {
    std::string name;
    qint64 playheadMs;
    QList<qint64> existingStartsMs;
    std::optional<TimeRange> added;
};

class CueAtPlayhead : public EditorControllerTest, public ::testing::WithParamInterface<CueRow>
{};

// A new cue runs two seconds unless the next cue or the end of the media comes first. If too
// little time is left, no cue is added at all.
TEST_P(CueAtPlayhead, EndsAtTheNextCueOrTheMediaAndRefusesAShortOne)
{
    const CueRow &row = GetParam();
    EditorProject project = projectOf({sourceOf(u"a"_s, 10000)});
    for (const qint64 start : row.existingStartsMs)
        project.captions.cues << CaptionCue(TimeRange{ms(start), ms(start + 500)}, u"said"_s);
    make(project);
    selectReady(u"a"_s);
    run(controller->scrubTo(ms(row.playheadMs)));

    controller->addCueAtPlayhead();

    const QList<CaptionCue> &cues = controller->project().captions.cues;
    if (!row.added) {
        EXPECT_EQ(cues.size(), row.existingStartsMs.size());
        return;
    }
    ASSERT_EQ(cues.size(), row.existingStartsMs.size() + 1);
    // The cues already there all have text and a new one starts empty, so the empty text
    // identifies it wherever it was inserted.
    const auto found = std::find_if(cues.cbegin(), cues.cend(),
                                    [](const CaptionCue &cue) { return cue.text().isEmpty(); });
    ASSERT_NE(found, cues.cend());
    EXPECT_EQ(found->range(), *row.added);
    EXPECT_TRUE(found->words().isEmpty());
    // The list must stay in order of start time. Two cues with the same start pass in either
    // order, which the row with a cue at the playhead relies on.
    EXPECT_TRUE(std::is_sorted(cues.cbegin(), cues.cend(), [](const CaptionCue &a, const CaptionCue &b) {
        return a.range().start < b.range().start;
    }));
}

// From 1000 ms the cue would end at 3000, and a next cue at 2200 pulls that back to 2200. The cue
// at 200 is behind the playhead and does not count. A cue starting at 1000 itself is no limit
// either, for it would leave a length of zero. From 8500 the media end at 10000 leaves 1500 ms,
// which is still enough, but 50 ms is not.
INSTANTIATE_TEST_SUITE_P(
    Rows, CueAtPlayhead,
    ::testing::Values(
        CueRow{"two_seconds", 1000, {}, TimeRange{ms(1000), ms(3000)}},
        CueRow{"short_of_the_media_end", 8500, {}, TimeRange{ms(8500), ms(10000)}},
        CueRow{"pulled_back_to_the_next_cue", 1000, {200, 2200, 2600}, TimeRange{ms(1000), ms(2200)}},
        CueRow{"a_cue_starting_together_is_no_limit", 1000, {1000}, TimeRange{ms(1000), ms(3000)}},
        CueRow{"50ms_before_the_next_cue", 1000, {1050}, std::nullopt},
        CueRow{"50ms_before_the_media_end", 9950, {}, std::nullopt}),
    RowName());

TEST_F(EditorControllerTest, CueTextAndRemovalFollowTheirIndexAndIgnoreOthers)
{
    EditorProject project = projectOf({sourceOf(u"a"_s, 10000)});
    project.captions.cues << CaptionCue(TimeRange{0us, ms(1000)}, u"one"_s);
    make(project);

    // There is one cue, so index 0 is the only valid one; 3 and -1 must be ignored instead of
    // reaching past the list. The new text is split into words at white space, with the double
    // space giving no empty word, and the time range is untouched.
    controller->updateCueText(0, u"hello  there"_s);
    controller->updateCueText(3, u"ignored"_s);
    controller->removeCue(-1);
    ASSERT_EQ(controller->project().captions.cues.size(), 1);
    EXPECT_EQ(controller->project().captions.cues[0].range(), (TimeRange{0us, ms(1000)}));
    EXPECT_EQ(controller->project().captions.cues[0].words(), (QStringList{u"hello"_s, u"there"_s}));
    EXPECT_TRUE(controller->hasCaptions());
    // Blank text leaves the cue in the list, yet the project no longer counts as having captions.
    // Removing the cue is a separate step.
    controller->updateCueText(0, u"  "_s);
    EXPECT_FALSE(controller->hasCaptions());
    controller->removeCue(0);
    EXPECT_TRUE(controller->project().captions.cues.isEmpty());
}

// Choosing a place also resets the anchor to the matching point of the frame, given as fractions
// of its width and height.
TEST_F(EditorControllerTest, CaptionPlacesAndAnchorsAreKeptInTheFrame)
{
    make(EditorProject{});
    struct Row {
        CaptionPosition position;
        CaptionAnchor anchor;
    };
    for (const Row &row : {Row{CaptionPosition::top, {0.5, 0.14}}, Row{CaptionPosition::center, {0.5, 0.5}},
                           Row{CaptionPosition::bottom, {0.5, 0.86}}}) {
        controller->setCaptionPosition(row.position);
        EXPECT_EQ(controller->project().captions.style.position, row.position);
        EXPECT_EQ(controller->project().captions.style.anchor, row.anchor);
    }
    // Each coordinate is held within 0 to 1 by itself, so 1.4 becomes 1.0 and -0.2 becomes 0.0.
    // The named place stays at bottom, the last one set in the loop.
    controller->setCaptionAnchor(1.4, -0.2);
    EXPECT_EQ(controller->project().captions.style.anchor, (CaptionAnchor{1.0, 0.0}));
    EXPECT_EQ(controller->project().captions.style.position, CaptionPosition::bottom);
    controller->setCaptionSize(3.5);
    controller->setCaptionKind(CaptionStyleKind::word);
    EXPECT_EQ(controller->project().captions.style.sizeScale, 3.5);
    EXPECT_EQ(controller->project().captions.style.kind, CaptionStyleKind::word);
}

struct VolumeRow {
    std::string name;
    qint64 timeMs;
    double gain;
    QList<VolumePoint> points;
};

class VolumePoints : public EditorControllerTest, public ::testing::WithParamInterface<VolumeRow>
{};

TEST_P(VolumePoints, AreHeldOnTheSequenceAndWithinTheGainRange)
{
    const VolumeRow &row = GetParam();
    // The clips last 2000 + 1000 = 3000 ms together, which is the latest time a volume point can
    // have. The envelope starts with one point at 1000 ms.
    EditorProject project = projectOf({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 1000)});
    project.volume = VolumeEnvelope({{ms(1000), 1.0}});
    make(project);

    controller->addVolumePoint(ms(row.timeMs), row.gain);

    EXPECT_EQ(controller->project().volume.points(), row.points);
}

// Gain is held between 0 and 2, and time between 0 and the sequence end, so 9000 ms becomes 3000.
// A point close to an existing one replaces it with its own time and gain: 1039 is 39 ms away and
// takes the place of 1000, while 1041 is 41 ms away and both are kept.
INSTANTIATE_TEST_SUITE_P(
    Rows, VolumePoints,
    ::testing::Values(VolumeRow{"gain_above_two", 200, 3.0, {{ms(200), 2.0}, {ms(1000), 1.0}}},
                      VolumeRow{"gain_below_zero", 200, -1.0, {{ms(200), 0.0}, {ms(1000), 1.0}}},
                      VolumeRow{"beyond_the_sequence_end", 9000, 0.5, {{ms(1000), 1.0}, {ms(3000), 0.5}}},
                      VolumeRow{"before_the_start", -500, 0.5, {{0us, 0.5}, {ms(1000), 1.0}}},
                      VolumeRow{"within_40ms_replaces", 1039, 0.3, {{ms(1039), 0.3}}},
                      VolumeRow{"41ms_away_is_kept", 1041, 0.3, {{ms(1000), 1.0}, {ms(1041), 0.3}}}),
    RowName());

// Moving the first point to 5000 ms stops it at 3000, past the point at 1500. The list is kept in
// time order, so the moved point becomes index 1 and removing index 0 afterwards takes the other
// one. Index 7 is outside the list and is ignored.
TEST_F(EditorControllerTest, MovedAndRemovedVolumePointsAreClampedAndIndexed)
{
    EditorProject project = projectOf({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 1000)});
    project.volume = VolumeEnvelope({{ms(500), 1.0}, {ms(1500), 1.0}});
    make(project);
    controller->moveVolumePoint(0, ms(5000), 9.0);
    EXPECT_EQ(controller->project().volume.points(), (QList<VolumePoint>{{ms(1500), 1.0}, {ms(3000), 2.0}}));
    controller->removeVolumePoint(7);
    controller->removeVolumePoint(0);
    EXPECT_EQ(controller->project().volume.points(), (QList<VolumePoint>{{ms(3000), 2.0}}));
}

// The indexes from and to count the video clips alone, while order lists all sources of the
// project, sound included.
struct ReorderRow {
    std::string name;
    int from;
    int to;
    std::optional<QString> selected;
    QStringList order;
    int sequenceIndex;
};

class Reorder : public EditorControllerTest, public ::testing::WithParamInterface<ReorderRow>
{};

// The sound starts between two clips and ends up behind them after a move. The sequence playhead
// goes to the start of the clip that is current afterwards.
TEST_P(Reorder, MovesClipsAndKeepsSoundAfterThem)
{
    const ReorderRow &row = GetParam();
    make(projectOf({sourceOf(u"v1"_s, 1000), sourceOf(u"m"_s, 5000, MediaKind::audio),
                    sourceOf(u"v2"_s, 2000), sourceOf(u"v3"_s, 3000)}));
    if (row.selected)
        selectReady(*row.selected);

    controller->reorderClip(row.from, row.to);

    QStringList ids;
    for (const MediaSource &source : controller->project().sources)
        ids << source.id;
    EXPECT_EQ(ids, row.order);
    EXPECT_EQ(controller->sequenceIndex(), row.sequenceIndex);
    EXPECT_EQ(controller->sequencePlayhead(), controller->sequenceStartOf(row.sequenceIndex));
}

// With three clips, index 2 is v3 although it is the fourth source. Targets beyond either end are
// pulled to the nearest place, so 99 means last and -4 means first. In the third row the selected
// v2 moves from place 1 to 0 because v1 left its front, and the index follows it. Index 3 names no
// clip, so nothing changes and the sound keeps its old place.
INSTANTIATE_TEST_SUITE_P(
    Rows, Reorder,
    ::testing::Values(
        ReorderRow{"first_to_far_beyond_the_end", 0, 99, {}, {u"v2"_s, u"v3"_s, u"v1"_s, u"m"_s}, 2},
        ReorderRow{"last_to_before_zero", 2, -4, {}, {u"v3"_s, u"v1"_s, u"v2"_s, u"m"_s}, 0},
        ReorderRow{"follows_the_selected_clip", 0, 2, u"v2"_s, {u"v2"_s, u"v3"_s, u"v1"_s, u"m"_s}, 0},
        ReorderRow{"selected_sound_gives_the_first", 2, 0, u"m"_s, {u"v3"_s, u"v1"_s, u"v2"_s, u"m"_s}, 0},
        ReorderRow{"from_outside_does_nothing", 3, 0, {}, {u"v1"_s, u"m"_s, u"v2"_s, u"v3"_s}, 0}),
    RowName());

TEST_F(EditorControllerTest, ALaterSelectionWinsOverOneStillOpening)
{
    make(projectOf({sourceOf(u"a"_s, 2000, MediaKind::video, TimeRange{ms(300), ms(900)}),
                    sourceOf(u"b"_s, 3000)}));
    // The factory reads this flag when it makes a player, so it holds the first open only. It is
    // cleared before the second selection, which can then finish while the first still waits.
    holdNextOpen = true;
    nextPlayerDuration = ms(2000);
    auto first = controller->select(u"a"_s);
    ASSERT_EQ(players.size(), 1);
    holdNextOpen = false;
    nextPlayerDuration = ms(3000);

    run(controller->select(u"b"_s));
    // The replaced player has been disposed of but must still exist here, since its open is about
    // to be released.
    ASSERT_FALSE(players[0].isNull());
    players[0]->releaseOpen();
    run(std::move(first));

    // The late open of the first clip must not be followed by a seek to its in point at 300 ms,
    // nor by a waveform request.
    EXPECT_EQ(players[0]->calls(), (QStringList{u"open /media/a.mp4"_s, u"dispose"_s}));
    EXPECT_EQ(controller->player(), players[1].data());
    EXPECT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_EQ(controller->trimRange(), (TimeRange{0us, ms(3000)}));
    // The second clip's place on the sequence, not the first's.
    EXPECT_EQ(controller->sequenceIndex(), 1);
    // The first clip counts with its trimmed length, 900 - 300 = 600 ms, so the second one starts
    // there.
    EXPECT_EQ(controller->sequencePlayhead(), ms(600));
    EXPECT_EQ(pipeline->waveformRequests(), QList<QString>{u"/media/b.mp4 240"_s});
}

// The same moment is seen on both scales. The clip starts at 2000 ms of the sequence, after the
// first clip, and at 700 ms of its own file, which the player receives as 700000 microseconds.
TEST_F(EditorControllerTest, SelectingInTheSequenceSeeksToTheClipsSpan)
{
    make(projectOf({sourceOf(u"a"_s, 2000),
                    sourceOf(u"b"_s, 3000, MediaKind::video, TimeRange{ms(700), ms(2700)}),
                    sourceOf(u"c"_s, 1000)}));
    selectReady(u"b"_s);
    EXPECT_EQ(controller->sequenceIndex(), 1);
    EXPECT_EQ(controller->sequencePlayhead(), ms(2000));
    EXPECT_EQ(currentPlayer()->calls(), (QStringList{u"open /media/b.mp4"_s, u"seek 700000"_s}));
    EXPECT_EQ(controller->trimRange(), (TimeRange{ms(700), ms(2700)}));
    EXPECT_EQ(controller->activeLocalPlayhead(), ms(700));
}

TEST_F(EditorControllerTest, ASelectionWaitsForItsPlayerToBeReadyBeforeSeeking)
{
    make(projectOf({sourceOf(u"a"_s, 2000),
                    sourceOf(u"b"_s, 3000, MediaKind::video, TimeRange{ms(700), ms(2700)})}));
    nextPlayerState = PlaybackState::loading;
    nextPlayerDuration = ms(3000);
    auto selecting = controller->select(u"b"_s);
    ASSERT_EQ(players.size(), 1);
    // A real player drops a seek while it loads.
    players[0]->tick();
    EXPECT_EQ(players[0]->calls(), QStringList{u"open /media/b.mp4"_s});
    // Without a ready player the length is not settled, so no trim range is offered yet.
    EXPECT_EQ(controller->trimRange(), std::nullopt);

    // The state is changed before the tick, so the notification finds a player that can take the
    // seek.
    players[0]->setState(PlaybackState::ready);
    players[0]->tick();
    run(std::move(selecting));

    EXPECT_EQ(players[0]->calls(), (QStringList{u"open /media/b.mp4"_s, u"seek 700000"_s}));
    EXPECT_EQ(controller->trimRange(), (TimeRange{ms(700), ms(2700)}));
}

// The first player never becomes ready, so the wait for it can only end with the player itself. If
// deletion did not wake the selection, running the first task to its end below would hang.
TEST_F(EditorControllerTest, ALoadingPlayerReplacedByALaterSelectionLetsItsSelectionGo)
{
    make(projectOf({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 3000)}));
    nextPlayerState = PlaybackState::loading;
    auto first = controller->select(u"a"_s);
    nextPlayerState = PlaybackState::ready;
    nextPlayerDuration = ms(3000);
    run(controller->select(u"b"_s));
    // The first player's deletion ends the first selection's wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run(std::move(first));
    EXPECT_TRUE(players[0].isNull());
    EXPECT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_EQ(controller->trimRange(), (TimeRange{0us, ms(3000)}));
}

// An unknown id is turned away before anything is torn down: no second player is made, playback
// goes on and no change is signalled.
TEST_F(EditorControllerTest, SelectingAnUnknownIdKeepsTheCurrentPlayer)
{
    make(projectOf({sourceOf(u"a"_s, 2000)}));
    selectReady(u"a"_s);
    run(currentPlayer()->play());
    const int before = notifications;

    run(controller->select(u"nobody"_s));

    EXPECT_EQ(players.size(), 1);
    EXPECT_EQ(controller->selectedId(), u"a"_s);
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(notifications, before);
}

TEST_F(EditorControllerTest, AWaveformForASourceNoLongerSelectedIsDropped)
{
    make(projectOf({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 2000)}));
    AudioWaveformData levels;
    levels.channels = {{0.5}};
    pipeline->setWaveform(u"/media/a.mp4"_s, levels);
    selectReady(u"a"_s);
    EXPECT_EQ(controller->waveform(), levels);
    pipeline->setWaveform(u"/media/b.mp4"_s,
                          VideoPipelineFailure(VideoPipelineException{u"decode"_s, u"no audio"_s}));
    // The waveform for this clip fails, so nothing arrives to overwrite the levels of the first.
    // They have to be cleared by the selection, or one clip would show the sound of another.
    selectReady(u"b"_s);
    EXPECT_EQ(controller->waveform(), std::nullopt);
}

struct SpanRow {
    std::string name;
    qint64 probedMs;
    std::optional<TimeRange> trim;
    TimeRange span;
};

// The span is worked out by a static function from the source alone, so these rows need no
// controller.
class ClipSpan : public ::testing::TestWithParam<SpanRow>
{};

TEST_P(ClipSpan, IsTheTrimKeptWithinTheProbedLength)
{
    const SpanRow &row = GetParam();
    MediaSource source = sourceOf(u"a"_s, row.probedMs, MediaKind::video, row.trim);
    EXPECT_EQ(DesktopEditorController::clipSpanOf(source), row.span);
}

// A probed length of 0 means the length is unknown, and the trim is then taken as it stands. A
// trim whose end lies before its start, such as 900 to 300, keeps its start and runs to the media
// end.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClipSpan,
    ::testing::Values(
        SpanRow{"no_trim", 2000, {}, TimeRange{0us, ms(2000)}},
        SpanRow{"inside", 2000, TimeRange{ms(200), ms(900)}, TimeRange{ms(200), ms(900)}},
        SpanRow{"end_beyond_the_media", 2000, TimeRange{ms(200), ms(5000)}, TimeRange{ms(200), ms(2000)}},
        SpanRow{"unprobed_keeps_the_trim", 0, TimeRange{ms(200), ms(5000)}, TimeRange{ms(200), ms(5000)}},
        SpanRow{"reversed_runs_to_the_media_end", 2000, TimeRange{ms(900), ms(300)},
                TimeRange{ms(900), ms(2000)}}),
    RowName());

TEST_F(EditorControllerTest, ASpanPastItsMediaAddsNothingToTheSequence)
{
    // A trim that starts past the probed end leaves a reversed span; it must
    // not shorten the clips around it.
    make(projectOf({sourceOf(u"a"_s, 1000),
                    sourceOf(u"b"_s, 2000, MediaKind::video, TimeRange{ms(2500), ms(2200)}),
                    sourceOf(u"c"_s, 1000)}));
    // The middle clip starts at 2500 ms, but its media ends at 2000. The difference of -500 counts
    // as 0, so the sum is 1000 + 0 + 1000, and the third clip starts at 1000.
    EXPECT_EQ(controller->sequenceDuration(), ms(2000));
    EXPECT_EQ(controller->sequenceStartOf(2), ms(1000));
    EXPECT_EQ(DesktopEditorController::clipSpanMs(controller->project().sources[1]), 0);
}

// A border belongs to the clip that begins there: 999 ms is still the first clip, and 1000 is the
// second at its in point of 500. Times outside the sequence go to its nearest end, so 9000 gives
// the out point of the last clip, not a place past it.
TEST_F(EditorControllerTest, SequencePlacesWalkTheClips)
{
    make(projectOf({sourceOf(u"a"_s, 1000),
                    sourceOf(u"b"_s, 3000, MediaKind::video, TimeRange{ms(500), ms(1500)})}));
    EXPECT_EQ(controller->clipAtSequenceTime(ms(999)), (SequencePlace{0, ms(999)}));
    EXPECT_EQ(controller->clipAtSequenceTime(ms(1000)), (SequencePlace{1, ms(500)}));
    EXPECT_EQ(controller->clipAtSequenceTime(ms(9000)), (SequencePlace{1, ms(1500)}));
    EXPECT_EQ(controller->clipAtSequenceTime(ms(-50)), (SequencePlace{0, 0us}));
    EXPECT_TRUE(controller->inSequenceMode());
    EXPECT_EQ(controller->displayDuration(), ms(2000));
}

// The order is the player's ratio, then the probed size, then the project format. The sound source
// has a probed size of 0 by 0, so selecting it falls through to the format.
TEST_F(EditorControllerTest, TheAspectRatioFallsBackFromPlayerToProbeToFormat)
{
    EditorProject project = projectOf({sourceOf(u"a"_s, 1000), sourceOf(u"m"_s, 1000, MediaKind::audio)});
    project.format = ProjectFormat{1080, 1080, 30};
    make(project);
    EXPECT_DOUBLE_EQ(controller->aspectRatio(), 1.0);
    selectReady(u"a"_s);
    EXPECT_DOUBLE_EQ(controller->aspectRatio(), 1280.0 / 720.0);
    currentPlayer()->setAspectRatio(4.0 / 3.0);
    EXPECT_DOUBLE_EQ(controller->aspectRatio(), 4.0 / 3.0);
    selectReady(u"m"_s);
    EXPECT_DOUBLE_EQ(controller->aspectRatio(), 1.0);
    // A format with no height cannot be divided, and the ratio becomes 1.0.
    controller->setFormat(ProjectFormat{1920, 0, 30});
    EXPECT_DOUBLE_EQ(controller->aspectRatio(), 1.0);
}

TEST_F(EditorControllerTest, DisposingReleasesThePlayerAndTheListeners)
{
    make(projectOf({sourceOf(u"a"_s, 1000)}));
    selectReady(u"a"_s);
    // The controller gives up its player on dispose, but the object is deleted later. The guarded
    // pointer lets the test tick it in between and see that nobody listens any more.
    const QPointer<FakeVideoPlaybackController> player = players[0];
    controller->dispose();
    // Counted after dispose, so only signals from the late tick and the late setting would show.
    const int before = notifications;
    ASSERT_FALSE(player.isNull());
    EXPECT_TRUE(player->isDisposed());
    player->tick(ms(500));
    controller->setSnap(false);
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(controller->player(), nullptr);
}

} // namespace kestrovale::testing
