#pragma once

#include "kestrovale/design/formatted_text/formatting_field.h"

#include <QPointer>

#include <functional>

namespace kestrovale {

class DocBlock;
class DocModel;

/// The one live field of the document editor. It stands on the current
/// block and moves with it: it takes that block's controller, shows its
/// selection, and the page sends it the press that made the block current.
///
/// Return is refused as a change of text and splits the block right after
/// the event; Backspace at a collapsed caret at 0 joins the block with the
/// one before it; Ctrl+Z is the block's own undo, and with nothing left
/// there takes back the split or join that last changed the block. An
/// input method that is composing gets a line break instead of a split.
/// The field never scrolls: its height follows its text, and the page takes
/// the wheel.
class BlockField : public FormattingField
{
    Q_OBJECT

public:
    BlockField(DocModel *model, FormattedClipboard clipboard, QWidget *parent = nullptr);

    /// Moves onto the block (none leaves it empty and hidden).
    void showBlock(DocBlock *block, bool firstBlock);
    quint64 serial() const { return m_serial; }
    /// "Write…": shown in an empty first block, and in any empty block
    /// while read-only.
    void setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }
    void setEditable(bool editable);

    /// A Return was refused and its split has not run yet.
    bool splitPending() const { return m_pendingSplits > 0; }
    /// The height the field needs for its text.
    int neededHeight() const;
    /// Hands the field a press that happened elsewhere on the page, at a
    /// point given in the field's own coordinates.
    void forwardMouse(QMouseEvent *event, QPointF local);

    /// During a live read the context menu offers `label`, which reads from
    /// the selection's start; an empty `readFrom` offers nothing.
    void setReadFrom(const QString &label, std::function<void(qsizetype offset)> readFrom);
    /// One entry of the menu's AI part: its label and what it runs.
    struct MenuEntry {
        QString label;
        std::function<void()> run;
    };
    /// The AI entries of the context menu, asked for each time it opens
    /// (none: no AI part).
    void setAiEntries(std::function<QList<MenuEntry>()> entries) { m_aiEntries = std::move(entries); }
    /// The context menu for a point of the field; the caller owns it.
    QMenu *createMenu(const QPoint &position);

Q_SIGNALS:
    /// The text's height changed: the page lays its rows out again.
    void neededHeightChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool refusesForSplit(const TextEditingValue &before, const TextEditingValue &after);

    QPointer<DocModel> m_model;
    quint64 m_serial = 0;
    /// Set while Shift+Return goes through: a line break, not a split.
    bool m_lineBreak = false;
    int m_lastHeight = -1;
    int m_pendingSplits = 0;
    QString m_placeholder;
    QString m_readFromLabel;
    std::function<void(qsizetype offset)> m_readFrom;
    std::function<QList<MenuEntry>()> m_aiEntries;
};

} // namespace kestrovale
