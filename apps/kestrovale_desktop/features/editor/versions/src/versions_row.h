#pragma once

#include "kestrovale/devices/version_mark.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskButton;
class VersionsCell;
class DeskInkLabel;
class VersionsSeam;

/// What one row shows: the number, the original paragraph, the mark and,
/// with a version selected, the cell and the actions the row's state asks.
struct VersionsRowView {
    qsizetype index = 0;
    QString key;
    QString original;
    std::optional<VersionMark::Kind> mark; ///< none while a paste is aligned
    bool aligning = false;
    bool seamRow = false; ///< one of the two rows to check
    bool hasCell = false;
    QString cellKey;
    std::optional<QString> cellText;
    bool stale = false;
    bool machine = false;
    bool moveUp = false;
    bool seamBar = false; ///< the seam bar follows this row
    bool canSplit = false;
    /// The row has a translator behind it: its buttons show.
    bool translatable = false;
    /// Waiting in the current run: a faint sparkle stands for the mark.
    bool pending = false;
    /// A run is in progress: the row's translate buttons are disabled.
    bool running = false;
    /// What an engine is writing for this block now.
    std::optional<QString> writing;
};

/// What a row's controls ask of the editor.
struct VersionsRowActions {
    std::function<void(const QString &)> changed;
    std::function<void()> cleared;
    std::function<void(bool)> focused;
    std::function<void()> keep;
    std::function<void()> accept;
    std::function<void()> moveUp;
    std::function<void()> numberTapped;
    std::function<void()> split;
    std::function<void()> join;
    std::function<void()> moveDown;
    /// "Translate" on a missing block and "Translate again" on a stale one.
    std::function<void()> translate;
};

/// One row of the versions editor: number, original, mark, cell column;
/// a divider closes it. Made once and shown again for other rows.
class VersionsRow : public QWidget
{
public:
    explicit VersionsRow(QWidget *parent = nullptr);

    void present(const VersionsRowView &view, VersionsRowActions actions);

    /// The row is pooled: its keys go, so that no check finds it.
    void release();

    qsizetype index() const { return m_view.index; }
    VersionsCell *cell() const { return m_cell; }
    VersionsSeam *seam() const { return m_seam; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    VersionsRowView m_view;
    VersionsRowActions m_actions;
    DeskInkLabel *m_number;
    DeskInkLabel *m_original;
    DeskInkLabel *m_mark;
    QWidget *m_cellColumn;
    VersionsCell *m_cell;
    QWidget *m_staleLine;
    DeskButton *m_keep;
    DeskButton *m_accept;
    DeskButton *m_moveUp;
    DeskButton *m_translate;
    DeskButton *m_translateAgain;
    DeskInkLabel *m_writing;
    VersionsSeam *m_seam;
};

} // namespace kestrovale
