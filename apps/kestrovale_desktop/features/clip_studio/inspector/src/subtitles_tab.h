#pragma once

#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/editor/editor_enums.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace kestrovale {

class CueRow;
class DeskIconButton;
class DesktopEditorController;
class SectionLabel;
class StyleTile;

/// The caption look (four style tiles, the position switch, the size
/// slider), the lines header with its add button, and one `CueRow` per cue.
/// `refresh` keeps every row whose cue kept its index and start, so a field
/// being typed in is never made again; the others are made anew.
class SubtitlesTab final : public QWidget
{
    Q_OBJECT

public:
    explicit SubtitlesTab(DesktopEditorController &controller, QWidget *parent = nullptr);

    void refresh();

    const QList<StyleTile *> &styleTiles() const { return m_tiles; }
    DeskSegmented<CaptionPosition> *positionSwitch() const { return m_position; }
    QSlider *sizeSlider() const { return m_size; }
    DeskIconButton *addButton() const { return m_add; }
    QLabel *emptyHint() const { return m_empty; }
    /// In cue order.
    QList<CueRow *> rows() const;

private:
    void refreshRows();

    DesktopEditorController &m_controller;
    SectionLabel *m_styleLabel;
    QList<StyleTile *> m_tiles;
    DeskSegmented<CaptionPosition> *m_position;
    QLabel *m_sizeLabel;
    QSlider *m_size;
    SectionLabel *m_linesLabel;
    DeskIconButton *m_add;
    QLabel *m_empty;
    QScrollArea *m_lines;
    QVBoxLayout *m_rowColumn;
    /// The rows by their key, and the keys in cue order.
    QHash<QString, CueRow *> m_rows;
    QStringList m_order;
    qsizetype m_seenCount = 0;
};

} // namespace kestrovale
