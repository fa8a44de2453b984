#pragma once

#include "kestrovale/design/formatted_text/formatted_clipboard.h"
#include "kestrovale/design/formatted_text/formatted_document.h"
#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QKeySequence>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <utility>

class QMenu;

namespace kestrovale {

Q_DECLARE_LOGGING_CATEGORY(designLog)

/// The labels of the formatting items of the field's context menu.
struct FormattingLabels {
    QString bold = QStringLiteral("Bold");
    QString italic = QStringLiteral("Italic");
    QString note = QStringLiteral("Note");
};

/// What started a copy, cut or paste.
enum class SelectionChangeCause { keyboard, menu };

/// A text field over a `FormattedTextController`: the document shows the
/// text, the controller holds the value, the runs, the sections and the
/// history. It paints note brackets, formats by Ctrl+B, Ctrl+I and
/// Ctrl+Shift+N, undoes and redoes through the controller's word-sized steps,
/// copies and pastes formatted text through a `FormattedClipboard`, and
/// pastes plain text by Ctrl+Shift+V. The controller is the caller's and
/// must outlive the field.
class FormattingField : public QTextEdit
{
    Q_OBJECT

public:
    FormattingField(FormattedTextController *controller, FormattedClipboard clipboard,
                    QWidget *parent = nullptr);
    ~FormattingField() override;

    FormattedTextController *controller() const { return m_controller; }
    /// Moves the field onto another controller (one field serving many
    /// texts): its value, formatting and selection are shown; the old
    /// controller keeps its own. The controller must outlive the field, or
    /// be replaced before it goes.
    void setController(FormattedTextController *controller);

    /// Asked before a change of the text reaches the controller, with the
    /// controller's value and the document's new one; false refuses the
    /// change and the document shows the old value again. Selection moves
    /// are not asked about.
    using ChangeFilter = std::function<bool(const TextEditingValue &before, const TextEditingValue &after)>;
    void setChangeFilter(ChangeFilter filter) { m_changeFilter = std::move(filter); }
    /// An input method holds pre-edit text (never part of the document).
    bool isComposing() const { return m_composing; }

    /// Builds the document from the controller whenever text or formats
    /// change; `layFormattedText` unless given.
    void setDocumentBuilder(FormattedDocumentBuilder builder);

    /// Rich paste, plain paste, the formatting toggles, undo and redo through
    /// the controller and every field shortcut; off, those keys are the
    /// text field's own (copy still goes through the rich clipboard).
    bool richEditing() const { return m_richEditing; }
    void setRichEditing(bool on);
    /// Adds Ctrl+B, Ctrl+I and Ctrl+Shift+N.
    bool formatShortcuts() const { return m_formatShortcuts; }
    void setFormatShortcuts(bool on) { m_formatShortcuts = on; }

    const FormattingLabels &labels() const { return m_labels; }
    void setLabels(FormattingLabels labels) { m_labels = std::move(labels); }

    /// Told after an undo, a redo or a toggle over a selection changed the
    /// controller (typing is announced by `textChanged`).
    void setOnChanged(std::function<void()> callback) { m_onChanged = std::move(callback); }

    /// A key with Control held, and Shift when asked.
    static QKeySequence activator(Qt::Key key, bool shift = false);
    /// Ctrl+B → bold (1), Ctrl+I → italic (2), Ctrl+Shift+N → note (4).
    static QList<std::pair<QKeySequence, int>> shortcuts();

    /// Qt's standard context menu for the point with copy, cut and paste
    /// routed through the field and, with a selection, Bold, Italic and Note
    /// after Select All. The caller owns the menu.
    QMenu *createFormattingMenu(const QPoint &position);

    /// The toggle handler: the controller's `toggle`, `onChanged` when it
    /// changed a selection.
    bool toggleFormat(int bit);
    bool undoStep();
    bool redoStep();
    /// Writes the selection's fragment through the rich clipboard; a cut then
    /// removes it. Nothing without a selection, or for a cut when read-only.
    void copySelection(SelectionChangeCause cause, bool cut);
    /// Pastes the rich clipboard's fragment, or plain text when it has none
    /// (or when `plain`). `done` learns whether anything was pasted (false
    /// when read-only or the clipboard has no text); the clipboard may answer
    /// later, and nothing is inserted once the field is gone.
    void pasteClipboard(SelectionChangeCause cause, bool plain, std::function<void(bool pasted)> done = {});

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    /// Drags and Qt's own copy carry plain text only.
    QMimeData *createMimeDataFromSelection() const override;
    /// Drops and the plain paste insert plain text only.
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool event(QEvent *event) override;
    bool routesRichKeys() const;
    bool insertClipboardContent(const ClipboardContent &content, SelectionChangeCause cause);
    void takeDocumentChange();
    void showController();
    void applyFormats();
    QTextCharFormat baseStyle() const;
    void paintBrackets();

    QPointer<FormattedTextController> m_controller;
    FormattedClipboard m_clipboard;
    FormattingLabels m_labels;
    std::function<void()> m_onChanged;
    ChangeFilter m_changeFilter;
    FormattedDocumentBuilder m_documentBuilder;
    bool m_composing = false;
    bool m_richEditing = true;
    bool m_formatShortcuts = true;
    /// Set while the field itself changes the document (showing the
    /// controller, re-applying formats), so the change is not taken as an edit.
    bool m_showing = false;
    /// The formats last applied, and whether the document may have drifted
    /// from them since (text typed, replaced, or a new base style).
    QList<QTextLayout::FormatRange> m_appliedPieces;
    bool m_formatsStale = true;
};

} // namespace kestrovale
