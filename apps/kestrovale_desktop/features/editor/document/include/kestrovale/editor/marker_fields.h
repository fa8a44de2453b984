#pragma once

#include "kestrovale/editor/marker_chip.h"

#include <QLineEdit>

#include <functional>

namespace kestrovale {

/// The one-line field inside a cue or time chip: frameless, without inner
/// inset, as wide as its text within the chip's limits; tells when it
/// loses the focus.
class ChipField : public QLineEdit
{
    Q_OBJECT

public:
    ChipField(int minWidth, int maxWidth, QWidget *parent = nullptr);
    /// The text's colour (the cursor takes it too).
    void setInk(QRgb color);
    /// Fits the width to the text (the placeholder when empty).
    void fit();

Q_SIGNALS:
    void left(const QString &text);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_minWidth;
    int m_maxWidth;
};

/// What a cue or time chip tells its row.
struct ChipActions {
    std::function<void(const QString &typed)> changed;
    /// The field lost the focus.
    std::function<void(const QString &typed)> left;
    /// None in a read-only editor: no remove button.
    std::function<void()> remove;
};

/// The cue chip: orange, the "bookmark" glyph, a field of the cue text at
/// size 12 semibold in the ink of orange (70 to 320 wide), its hint
/// "Pause, look up, breathe…" in italic.
class CueChip : public MarkerChip
{
public:
    CueChip(const QString &cue, bool readOnly, ChipActions actions, QWidget *parent = nullptr);
    ChipField *field() const { return m_field; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    ChipField *m_field;
};

/// The time chip: blue, the "timer" glyph, a field of the time as "m:ss" in
/// the monospaced face at size 12 semibold (34 to 60 wide), its hint "0:00".
class TimeChip : public MarkerChip
{
public:
    TimeChip(const QString &written, bool readOnly, ChipActions actions, QWidget *parent = nullptr);
    ChipField *field() const { return m_field; }

private:
    ChipField *m_field;
};

} // namespace kestrovale
