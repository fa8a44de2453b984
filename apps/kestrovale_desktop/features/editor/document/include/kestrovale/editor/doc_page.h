#pragma once

#include "kestrovale/design/formatted_text/formatted_clipboard.h"
#include "kestrovale/editor/block_row.h"
#include "kestrovale/editor/block_text_view.h"
#include "kestrovale/editor_model/edit_preview.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QVariantAnimation;

namespace kestrovale {

class BlockField;
class DeskIconButton;
class DocLiveRead;
class DocModel;
class FieldVeil;
class GutterButton;
class MarkerRow;
class OnAirLineMark;
class RowFades;
class VoiceWordMark;
class PostFrame;

struct DocPageOptions {
    bool readOnly = false;
    bool canFormat = true;
    /// A block's play dot was pressed (the index counts every block).
    std::function<void(qsizetype index)> onLaunch;
};

/// The page of the document editor: it places one `BlockRow` per block in
/// a column at most 1040 wide, paints every body but the current one
/// through its `BlockTextView`, and puts the one `BlockField` and the trash
/// on the current row. Heights are kept per width; rows near the viewport
/// are measured first and the rest while the loop is idle, and a change
/// lays the rows out again only from the block it touched.
class DocPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 1040;
    static constexpr int insetLeft = 44;
    static constexpr int insetTop = 26;
    static constexpr int insetRight = 44;
    static constexpr int insetBottom = 140;
    static constexpr int gutterWidth = 30;
    static constexpr int trashBox = 24;
    static constexpr int newParagraphHeight = 36;

    DocPage(DocModel *model, FormattedClipboard clipboard, DocPageOptions options, QWidget *parent = nullptr);
    ~DocPage() override;

    /// The live read the rows show (the editor's; it outlives the page), or none.
    void setLiveRead(DocLiveRead *liveRead);
    DocLiveRead *liveRead() const;
    /// The opacity a row's body is painted at now, and the fade moving it
    /// (null when none runs).
    double rowOpacity(quint64 serial) const;
    QVariantAnimation *rowFade(quint64 serial) const;

    BlockField *field() const { return m_field; }
    DeskIconButton *trash() const { return m_trash; }
    const std::vector<BlockRow> &rows() const { return m_rows; }

    /// The height of everything on the page at its width.
    int contentHeight() const;
    /// The page's part that shows, in its own coordinates (set by the scroll area).
    void setVisibleBand(int top, int height);
    /// Brings the rows up to date: positions from the first changed row,
    /// heights of the current row and of the rows near the visible band.
    void layoutRows();
    /// The rows still holding an estimate.
    qsizetype unmeasuredRows() const;
    /// The body's rectangle of the row at the index, in page coordinates.
    QRect bodyRect(qsizetype index) const;
    qsizetype rowAt(int y) const;
    /// No split and no work after the next frame is waiting.
    bool settled() const;

    /// The chips of the block, while its row is near the visible band or
    /// current; null otherwise.
    MarkerRow *markerRow(quint64 serial) const;
    /// Frames the block (none: no frame).
    void setHighlight(std::optional<quint64> serial);
    std::optional<quint64> highlighted() const { return m_highlighted; }
    /// Shows the proposed edit in place of its block's body while the body
    /// still holds its `before` text; the block cannot be typed in then.
    void setPreview(const std::optional<EditPreview> &preview);
    /// The block shows a preview now.
    bool showsPreview(quint64 serial) const;
    /// The row's rectangle in page coordinates, or an empty one.
    QRect rowRect(quint64 serial) const;

    /// Room above the first row and below the last, so that any word can
    /// reach a line across the view while a read is followed or led; the
    /// bottom slack stands in for the bottom inset while above 0.
    void setSlack(int top, int bottom);
    int topSlack() const { return m_topSlack; }
    int bottomSlack() const { return m_bottomSlack; }
    /// The body's text line holding the caret before `offset`, or the one at
    /// height y of the body's document (drawn `BodyStyle::verticalInset`
    /// under `bodyRect`'s top); none for an empty body.
    std::optional<BodyTextLine> bodyLineOf(qsizetype index, qsizetype offset);
    std::optional<BodyTextLine> bodyLineAt(qsizetype index, qreal y);

Q_SIGNALS:
    void contentHeightChanged(int height);
    /// Rows above the visible band changed height: the scroll area keeps
    /// what the user sees in place by moving this much.
    void shiftAbove(int delta);
    /// The field's caret should be brought into view (page coordinates).
    void caretVisibilityWanted(QRect rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();
    void blockInserted(qsizetype index);
    void blockRemoved(qsizetype index);
    void blockChanged(quint64 serial);
    void currentChanged(quint64 serial);
    void focusRequested(quint64 serial);
    void placeField();
    void restyle();
    void measureIdle();
    void touch(qsizetype index);
    void measure(BlockRow &row, qsizetype index);
    qreal estimate(qsizetype index) const;
    int columnLeft() const;
    int columnWidth() const;
    QRect gutterRect(qsizetype index) const;
    QRect newParagraphRect() const;
    bool showsMarkerRow(qsizetype index) const;
    bool offersMarkerAdd(qsizetype index) const;
    void refreshMarkerOffer(qsizetype index);
    void placeMarkerRows();
    void refreshPreview();
    void removeCurrent();
    void ensureCaretVisible();

    // The on-air view (doc_page_on_air.cpp).
    OnAirPresentation presentation() const;
    /// A station block that is not open for editing: painted, tap selects.
    bool stationView(qsizetype index) const;
    bool leadsRead() const;
    void liveChanged();
    void liveSelectionChanged();
    /// Rows came or went: the live read heard of it first, while the rows
    /// did not match the document yet.
    void liveRowsMoved();
    void focusMoved(QWidget *old, QWidget *now);
    void fadeRows(qsizetype from, qsizetype to, bool animate);
    double targetOpacity(qsizetype index) const;
    void repaintRow(qsizetype index);
    void fadeField();
    void fadeMarkerRow(quint64 serial);
    void fadeMarkerRows();
    void placeGutterControls();
    void gutterClicked(quint64 serial);
    std::optional<int> spokenNumberOf(qsizetype index);
    void placeOnAirMarks();
    void syncStationActions();
    void placeStationActions();
    void stationSelect(qsizetype index);
    void paintOnAirRow(QPainter &painter, qsizetype index, const QRect &exposed);

    DocModel *m_model;
    DocPageOptions m_options;
    QPointer<DocLiveRead> m_liveRead;
    RowFades *m_fades = nullptr;
    std::unordered_map<quint64, GutterButton *> m_gutters;
    OnAirLineMark *m_onAirLine = nullptr;
    VoiceWordMark *m_voiceWord = nullptr;
    FieldVeil *m_fieldVeil = nullptr;
    std::unordered_map<quint64, FieldVeil *> m_markerVeils;
    QWidget *m_stationActions = nullptr;
    quint64 m_actionsFor = 0;
    OnAirPresentation m_shownPresentation = OnAirPresentation::plain;
    std::optional<OnAirPlace> m_shownPlace;
    std::optional<qsizetype> m_shownSelected;
    QList<std::optional<int>> m_spokenNumbers;
    bool m_numbersValid = false;
    /// The rows were built anew: they take their zone's look at once.
    bool m_rowsNew = true;
    BlockTextView m_view;
    std::vector<BlockRow> m_rows;
    /// Positions are right up to, not including, this row.
    qsizetype m_validFrom = 0;
    int m_visibleTop = 0;
    int m_visibleHeight = 0;
    BlockField *m_field = nullptr;
    DeskIconButton *m_trash = nullptr;
    PostFrame *m_postFrame = nullptr;
    QTimer m_idle;
    bool m_forwarding = false;
    bool m_hoverNew = false;
    int m_lastContentHeight = -1;
    std::unordered_map<quint64, MarkerRow *> m_markerRows;
    quint64 m_lastCurrent = 0;
    std::optional<quint64> m_highlighted;
    std::optional<EditPreview> m_preview;
    int m_topSlack = 0;
    int m_bottomSlack = 0;
};

} // namespace kestrovale
