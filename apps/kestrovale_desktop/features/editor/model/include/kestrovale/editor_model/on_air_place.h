#pragma once

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

class DocBlock;
class DocModel;
class LiveReadingSignal;

/// The body's words in order: its runs of non-whitespace (the white space
/// the read splits its words at), so counting the parts between whitespace
/// runs and indexing them agree.
QList<TextSpan> bodyWords(QStringView body);

/// The words of a body the read speaks: `bodyWords` less those wholly
/// inside notes, which the read keeps silent and does not count. Word n of
/// a block on air is the n-th of these.
QList<TextSpan> spokenWordsOf(QStringView body, const QList<FormatRun> &runs);
QList<TextSpan> spokenWordsOf(const DocBlock &block);

/// Where word n of `words` starts: 0 for n <= 0 or no words, the last
/// word's start for n beyond the last.
qsizetype charOffsetOfWord(const QList<TextSpan> &words, qsizetype word);

/// The spoken-word count of every block, in order, from the counts each
/// block keeps, so a rebuild per signal change does not split every body.
QList<qsizetype> blockWordCounts(const DocModel &document);

/// Spoken words in the blocks before `block` (capped at the block count).
qsizetype firstWordOf(const QList<qsizetype> &counts, qsizetype block);
qsizetype totalWords(const QList<qsizetype> &counts);

/// The block on air and the word inside it.
struct OnAirPlace {
    qsizetype block = 0;
    qsizetype word = 0;
    friend bool operator==(const OnAirPlace &, const OnAirPlace &) = default;
};

/// The place of a read position over blocks of these word counts: the
/// position is clamped to the words there are, and blocks without words
/// never hold it. None when no block has a word.
std::optional<OnAirPlace> onAirParagraph(const QList<qsizetype> &counts, qsizetype position);

/// What the editor takes from the live read to place it.
struct LiveReadPoint {
    bool live = false;
    qsizetype position = 0;
    /// The voice source's next word; it wins over the position, so the
    /// line moves with the voice.
    std::optional<qsizetype> voiceWord;

    static LiveReadPoint of(const LiveReadingSignal &signal);
};

/// None unless the read is live.
std::optional<OnAirPlace> onAirPlaceOf(const QList<qsizetype> &counts, const LiveReadPoint &read);

/// How a block stands to the read.
enum class ReadingZone { none, spoken, onAir, comingUp };

ReadingZone readingZoneOf(qsizetype block, const std::optional<OnAirPlace> &place);

/// What a block row draws for its zone.
struct ZoneLook {
    /// The accent behind the on-air row.
    bool tinted = false;
    /// Already spoken rows fade, except the one being typed into.
    double opacity = 1.0;
    friend bool operator==(const ZoneLook &, const ZoneLook &) = default;
};

inline constexpr double onAirTintOpacity = 0.05;
inline constexpr double spokenOpacity = 0.4;

ZoneLook zoneLookOf(ReadingZone zone, bool bodyHasFocus);

/// The word a read from a character offset starts at: the first word that
/// ends after the offset, else the last; none without words.
std::optional<qsizetype> wordAtOffset(const QList<TextSpan> &words, qsizetype offset);

/// The read position for reading block `block` from `offset`; none when the
/// block is gone or has no words. `words` are the block's `spokenWordsOf`.
std::optional<qsizetype> readFromPosition(const QList<qsizetype> &counts, qsizetype block,
                                          const QList<TextSpan> &words, qsizetype offset);

/// The top of the on-air line inside the body: 2 pixels under the top of
/// the text line that holds the word. `caretTop` gives the vertical offset
/// of the caret before a character of the body laid out at `width`; it is
/// not asked for the first word, a body without words or an unbounded width.
double onAirLineTop(const QList<TextSpan> &words, qsizetype word, double width,
                    const std::function<double(qsizetype offset)> &caretTop);

/// The characters the voice word's highlight covers (the index clamped to
/// the words there are); none without words or for an unbounded width.
std::optional<TextSpan> voiceWordRange(const QList<TextSpan> &words, qsizetype word, double width);

/// Where the on-air block stands to the viewport.
enum class OnAirPlacement { visible, above, below };

/// `top` is the box's top relative to the viewport's top. A tall box counts
/// as visible while 64 pixels of it show; a short one only when whole
/// (within half a pixel). Otherwise its middle against the viewport's
/// middle tells above from below.
OnAirPlacement onAirPlacement(double top, double height, double viewportHeight);

enum class Chevron { up, down };

/// The jump chip's look for a placement: shown unless the block is visible.
struct JumpChipLook {
    bool shown = false;
    Chevron chevron = Chevron::down;
    friend bool operator==(const JumpChipLook &, const JumpChipLook &) = default;
};

JumpChipLook jumpChipLookOf(OnAirPlacement placement);

/// Plain without a live read, live, or station mode when the station leads it.
enum class OnAirPresentation { plain, live, station };

OnAirPresentation onAirPresentationOf(bool hasSignal, bool signalLive, bool stationActive);

/// The one chip floating over the page, if any.
enum class PageChip { none, backToLine, jumpToLive };

PageChip pageChipOf(OnAirPresentation presentation, bool leading, bool following, bool hasPlace);

/// The marks over the page at 30% of its height.
struct PageOverlay {
    bool readingLineMarks = false;
    bool leadLine = false;
    /// The row that adds a paragraph.
    bool newParagraphRow = false;
    friend bool operator==(const PageOverlay &, const PageOverlay &) = default;
};

PageOverlay pageOverlayOf(OnAirPresentation presentation, bool leading, bool readOnly);

/// Each block's 1-based number among the blocks whose trimmed body is not
/// blank; none for a blank block, so the numbers match the read's blocks.
QList<std::optional<int>> spokenNumbers(const QList<QString> &bodies);

/// The control beside a block body.
struct GutterControl {
    enum class Kind { blockNumber, launchDot, readDot };
    Kind kind = Kind::launchDot;
    /// A dot over a blank body is an empty space.
    bool enabled = false;
    std::optional<int> number;
    /// "station-block-<i>", "read-from-<i>", or empty for the launch dot.
    QString key;
    friend bool operator==(const GutterControl &, const GutterControl &) = default;
};

GutterControl gutterControlOf(OnAirPresentation presentation, qsizetype block, QStringView body,
                              std::optional<int> spokenNumber);

/// The buttons under the selected station block.
enum class StationBlockAction { readFromHere, editBlock };

/// Nothing outside station mode, for a block that is not selected, or for
/// the block open for editing; reading needs words, editing a writable editor.
QList<StationBlockAction> stationActionsOf(OnAirPresentation presentation, bool selected, bool editing,
                                           QStringView body, bool readOnly);

} // namespace kestrovale
