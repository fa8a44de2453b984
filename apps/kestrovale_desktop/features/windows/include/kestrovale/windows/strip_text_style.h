#pragma once

#include "kestrovale/session/strip_look.h"

#include <QColor>
#include <QString>

namespace kestrovale {

/// The strip's type: 24 logical pixels times the look's font scale, and a
/// line height of the line spacing times that, rounded (halves away from
/// zero); every line is exactly that high.
struct StripMetrics {
    double fontSize = 24;
    int lineHeight = 34;
    friend bool operator==(const StripMetrics &, const StripMetrics &) = default;
};
StripMetrics stripMetricsOf(const StripLook &look);

/// How many lines fit: between 1 and 4; 1 for a height that is not finite
/// or a line height of 0.
int stripLinesFor(double height, double lineHeight);

/// Lines above the current word's line that the strip keeps: with no words
/// ahead the current line is the last one (lines − 1), else 1 from three
/// lines on, else 0.
int stripLead(int lines, const StripLook &look);
/// Empty lines above the first block, so that the first word can sit on
/// the last line when no words are shown ahead.
int stripRoom(int lines, const StripLook &look);

/// How visible word `word` is while the strip shows position `shown` (a
/// gliding real): the current word fully, the words behind and ahead fading
/// out over the last min(n, 3) of the look's allowance n.
double stripVisibility(int word, double shown, const StripLook &look);

/// How one word is drawn in a highlight mode.
struct StripWordStyle {
    /// Times the ink's alpha (the visibility included).
    double alpha = 1;
    /// CSS weight of the word, or of its tail when `strongUnits` > 0.
    int weight = 500;
    /// Bionic: the first units drawn at weight 800.
    int strongUnits = 0;
    /// Karaoke: the accent behind the current word.
    bool accentBehind = false;
    friend bool operator==(const StripWordStyle &, const StripWordStyle &) = default;
};

/// The style of word `word` (of `length` UTF-16 units) when `said` is the
/// current word, at visibility `visibility`. An unknown highlight draws as
/// karaoke.
StripWordStyle stripWordStyle(const QString &highlight, int word, int length, int said, double visibility);

} // namespace kestrovale
