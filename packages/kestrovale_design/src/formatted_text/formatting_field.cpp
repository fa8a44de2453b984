/*
 * Keeps a QTextEdit and a FormattedTextController in step, with the controller as the authority on
 * text, selection, formatting and history. User edits and caret moves land in the document first;
 * takeDocumentChange hands them to the controller, and showController writes the controller's
 * state back. The m_showing flag breaks the loop between the two, because writing to the document
 * fires the same signals a user edit does. Undo, redo, format toggles and rich clipboard work go
 * to the controller, from keys and context menu alike, and its changed signal brings the result
 * into view. The note brackets are painted over the finished text and are not part of the
 * document.
 */
#include "kestrovale/design/formatted_text/formatting_field.h"

#include "kestrovale/design/formatted_text/formatted_document.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// The document keeps paragraph and line separators where the controller has
// line feeds; both are one code unit, so offsets agree. (toPlainText would
// also turn no-break spaces into spaces.)
QString documentText(const QTextDocument *document)
{
    QString text = document->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

// Unlike documentText this may shorten the text: CRLF pairs are folded first, so "a\r\nb" becomes
// "a\nb". Were the loop to run first, the carriage return would turn into a second line feed and
// leave an empty line.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : text) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

// Key sequences compare with their modifiers, so a leftover keypad flag would keep an otherwise
// equal key from matching a shortcut.
QKeySequence pressed(const QKeyEvent *event)
{
    return QKeySequence(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
}

void reportClipboardError(const char *context, const QString &error)
{
    qCWarning(designLog).noquote() << "kestrovale_design: error" << context << "-" << error;
}

} // namespace

FormattingField::FormattingField(FormattedTextController *controller, FormattedClipboard clipboard,
                                 QWidget *parent)
    : QTextEdit(parent), m_controller(controller), m_clipboard(std::move(clipboard))
{
    // copySelection and pasteClipboard call the clipboard without a null check and rely on this
    // fallback.
    if (!m_clipboard.clipboard)
        m_clipboard.clipboard = std::make_shared<PlainTextClipboard>();
    setAcceptRichText(false);
    // The controller keeps the history; the document's own stack would also
    // hold the field's format passes and undo around the controller's steps.
    document()->setUndoRedoEnabled(false);
    // One keystroke can fire several of these signals. The slot reads the whole text and selection
    // each time, so it doesn't matter which comes first, and a repeat finds the text already
    // equal.
    connect(this, &QTextEdit::textChanged, this, &FormattingField::takeDocumentChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &FormattingField::takeDocumentChange);
    connect(this, &QTextEdit::selectionChanged, this, &FormattingField::takeDocumentChange);
    if (m_controller)
        connect(m_controller, &FormattedTextController::changed, this, &FormattingField::showController);
    // The controller's value is shown first, so its text wins over the empty document. The call
    // after it then reports the resulting caret back, which matters when the controller's
    // selection was invalid and showController left the cursor alone.
    showController();
    takeDocumentChange();
}

FormattingField::~FormattingField() = default;

// Passing null detaches the field and leaves the last text standing in the document; edits are
// then no longer handed on, since takeDocumentChange returns without a controller.
void FormattingField::setController(FormattedTextController *controller)
{
    if (controller == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_composing = false;
    // The new controller may yield the same pieces as the old one, in which case applyFormats
    // would skip its pass without this flag.
    m_formatsStale = true;
    if (!m_controller)
        return;
    connect(m_controller, &FormattedTextController::changed, this, &FormattingField::showController);
    // The new controller's value is shown as it stands; nothing of the old
    // document is taken into it.
    showController();
}

void FormattingField::setDocumentBuilder(FormattedDocumentBuilder builder)
{
    m_documentBuilder = std::move(builder);
    // A new builder can lay out the same pieces differently, so comparing pieces is not enough to
    // trigger a pass. An empty builder brings back layFormattedText.
    m_formatsStale = true;
    showController();
}

void FormattingField::inputMethodEvent(QInputMethodEvent *event)
{
    // Set before the base class handles the event, so slots that run during the handling see the
    // new state. An event with empty preedit text, such as a plain commit, ends the composition.
    m_composing = !event->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(event);
}

void FormattingField::setRichEditing(bool on)
{
    m_richEditing = on;
}

QKeySequence FormattingField::activator(Qt::Key key, bool shift)
{
    return QKeySequence(QKeyCombination(shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
                                        key));
}

// Both event and keyPressEvent walk this list, so an entry added here is claimed from window
// shortcuts and acted on as well.
QList<std::pair<QKeySequence, int>> FormattingField::shortcuts()
{
    return {{activator(Qt::Key_B), FormatStyle::bold},
            {activator(Qt::Key_I), FormatStyle::italic},
            {activator(Qt::Key_N, true), FormatStyle::note}};
}

// Gates undo, redo, format keys and both kinds of paste. Copy and cut ask only whether the
// controller keeps formatting, so they stay rich while rich editing is off.
bool FormattingField::routesRichKeys() const
{
    return m_richEditing && m_controller && m_controller->formatting();
}

// ---- document and controller ------------------------------------------------

void FormattingField::takeDocumentChange()
{
    if (m_showing || !m_controller)
        return;
    const QTextCursor cursor = textCursor();
    const QString text = documentText(document());
    // Typed text takes its neighbour's format in the document, whatever the
    // controller's pieces say.
    const TextEditingValue after{.text = text,
                                 .selection = {cursor.anchor(), cursor.position()},
                                 .composing = TextRange::none()};
    if (text != m_controller->text()) {
        m_formatsStale = true;
        // The filter sees the old value and the proposed one before the controller learns of the
        // edit. It is asked about text changes only; a bare caret move goes straight to setValue.
        if (m_changeFilter && !m_changeFilter(m_controller->value(), after)) {
            // Refused: the document goes back to the controller's value.
            showController();
            return;
        }
    }
    // The controller may settle on a value other than the one passed in, so the document is
    // brought in line with it afterwards. When nothing differs, that call changes neither text,
    // cursor nor formats.
    m_controller->setValue(after);
    showController();
}

// Writes text first, then selection, then formats: the cursor can only be placed in text that is
// already there. The early return on m_showing also stops re-entry when a document change made
// here comes back as a signal.
void FormattingField::showController()
{
    if (m_showing || !m_controller)
        return;
    m_showing = true;
    const QString &text = m_controller->text();
    if (documentText(document()) != text) {
        // Replacing the text through a cursor of its own leaves the widget's cursor to be set
        // separately below. The equality test above spares this step after ordinary typing, where
        // the document already holds the new text.
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.insertText(text);
        m_formatsStale = true;
    }
    const TextSelection selection = m_controller->selection();
    if (selection.isValid()) {
        // Offsets past the end are pulled back to it: with 5 characters, a selection from 3 to 9
        // becomes 3 to 5. Anchor and position are kept apart, so a backward selection stays
        // backward.
        const auto clamp = [&text](qsizetype offset) { return int(std::min(offset, text.size())); };
        QTextCursor cursor = textCursor();
        if (cursor.anchor() != clamp(selection.baseOffset)
            || cursor.position() != clamp(selection.extentOffset)) {
            cursor.setPosition(clamp(selection.baseOffset));
            cursor.setPosition(clamp(selection.extentOffset), QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        }
    }
    applyFormats();
    m_showing = false;
    // The note brackets come from the controller, so they may need repainting even when the
    // document itself did not change.
    viewport()->update();
}

QTextCharFormat FormattingField::baseStyle() const
{
    QTextCharFormat style;
    style.setFont(font());
    style.setForeground(palette().color(QPalette::Text));
    return style;
}

// Every pass sets the formats of the whole text, so nothing typed keeps the
// look of its neighbour by accident. Callers hold `m_showing`: the document
// reports format changes as content changes.
void FormattingField::applyFormats()
{
    const QList<QTextLayout::FormatRange> pieces = m_controller->buildTextSpan(1.0, baseStyle(), false);
    // A caret move changes neither text nor formats: the document is left
    // alone instead of being laid out again.
    if (!m_formatsStale && pieces == m_appliedPieces)
        return;
    // Cleared only once a pass is really due. A text edit sets the flag because inserted
    // characters inherit a neighbour's format in the document, which the comparison of pieces
    // cannot see.
    m_formatsStale = false;
    m_appliedPieces = pieces;
    if (m_documentBuilder)
        m_documentBuilder(*document(), *m_controller, baseStyle());
    else
        layFormattedText(*document(), *m_controller, baseStyle());
}

void FormattingField::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // baseStyle is built from the font and the palette, so a change to either makes the formats
    // already laid into the document out of date.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        m_formatsStale = true;
        showController();
    }
}

// ---- keys ----------------------------------------------------------------------

bool FormattingField::event(QEvent *event)
{
    // Keys the field answers itself must not fire a window shortcut first.
    if (event->type() == QEvent::ShortcutOverride && routesRichKeys()) {
        const QKeySequence key = pressed(static_cast<QKeyEvent *>(event));
        bool ours = key == activator(Qt::Key_V, true);
        for (const auto &[sequence, bit] : shortcuts())
            ours = ours || (m_formatShortcuts && key == sequence);
        if (ours) {
            // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press, which
            // then arrives in keyPressEvent. Keys not claimed here are left to the base class.
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

// Each handled key is accepted even when its action did nothing, such as undo with an empty
// history, so it never falls through to QTextEdit's own handling.
void FormattingField::keyPressEvent(QKeyEvent *event)
{
    const QKeySequence key = pressed(event);
    if (routesRichKeys()) {
        if (event->matches(QKeySequence::Undo)) {
            undoStep();
            return event->accept();
        }
        if (event->matches(QKeySequence::Redo)) {
            redoStep();
            return event->accept();
        }
        if (m_formatShortcuts) {
            for (const auto &[sequence, bit] : shortcuts()) {
                if (key == sequence) {
                    toggleFormat(bit);
                    return event->accept();
                }
            }
        }
        // Tested ahead of the standard paste keys, so that this combination means plain paste even
        // on a platform that counts it among them.
        if (key == activator(Qt::Key_V, true)) {
            pasteClipboard(SelectionChangeCause::keyboard, true);
            return event->accept();
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard(SelectionChangeCause::keyboard, false);
            return event->accept();
        }
    }
    if (m_controller && m_controller->formatting()) {
        if (event->matches(QKeySequence::Copy)) {
            copySelection(SelectionChangeCause::keyboard, false);
            return event->accept();
        }
        if (event->matches(QKeySequence::Cut)) {
            copySelection(SelectionChangeCause::keyboard, true);
            return event->accept();
        }
    }
    // A line separator would be a line feed to the controller but a line
    // inside a paragraph to the document: Shift+Enter is a plain Enter.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers().testFlag(Qt::ShiftModifier)) {
        // The copy differs from the original only in the missing Shift. Its accepted state is
        // carried back afterwards, since Qt looks at the original event to decide whether to pass
        // the key on to the parent.
        QKeyEvent enter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// A false result means there was no controller or it declined, and m_onChanged is then not called.
// The display follows through the controller's changed signal; undoStep and redoStep work the same
// way.
bool FormattingField::toggleFormat(int bit)
{
    if (!m_controller || !m_controller->toggle(bit))
        return false;
    if (m_onChanged)
        m_onChanged();
    return true;
}

bool FormattingField::undoStep()
{
    if (!m_controller || !m_controller->undo())
        return false;
    if (m_onChanged)
        m_onChanged();
    return true;
}

bool FormattingField::redoStep()
{
    if (!m_controller || !m_controller->redo())
        return false;
    if (m_onChanged)
        m_onChanged();
    return true;
}

// ---- clipboard -----------------------------------------------------------------

void FormattingField::copySelection(SelectionChangeCause cause, bool cut)
{
    QTextCursor cursor = textCursor();
    if (!m_controller || !cursor.hasSelection() || (cut && isReadOnly()))
        return;
    // Anchor and position are passed as they are, so the first offset is the larger one when the
    // user selected backwards. Without a fragment nothing is written and, for a cut, nothing is
    // removed.
    const std::optional<FormattedFragment> fragment = m_controller->fragmentOf({cursor.anchor(),
                                                                                cursor.position()});
    if (!fragment)
        return;
    std::optional<QString> html;
    QString plain = fragment->text;
    // Without a writer the clipboard gets the fragment's text alone and no HTML form.
    if (m_clipboard.writer) {
        ClipboardForms forms = m_clipboard.writer(*fragment);
        html = std::move(forms.html);
        plain = std::move(forms.plain);
    }
    // The RTF form is not offered: the HTML form carries everything it does.
    m_clipboard.clipboard->write(html, plain, std::nullopt, [](std::optional<QString> error) {
        if (error)
            reportClipboardError("while writing the rich clipboard", *error);
    });
    if (cut) {
        // The removal reaches the controller through the document's signals, the same path as
        // typing, so the change filter applies to a cut too.
        cursor.removeSelectedText();
        setTextCursor(cursor);
    } else if (cause == SelectionChangeCause::menu) {
        ensureCursorVisible();
    }
}

// Every path ends by calling done. True after a call to paste() means that the plain paste was
// handed to the base class, not that text was inserted.
void FormattingField::pasteClipboard(SelectionChangeCause cause, bool plain, std::function<void(bool)> done)
{
    if (!done)
        done = [](bool) {};
    if (!m_controller)
        return done(false);
    if (plain) {
        paste();
        return done(true);
    }
    // The read may finish after the field has been destroyed. The guarded pointer turns null in
    // that case, and done is still told of the failure.
    const QPointer<FormattingField> self(this);
    m_clipboard.clipboard->read([self, cause, done](ClipboardRead read) {
        if (!self)
            return done(false);
        if (read.error) {
            reportClipboardError("while reading the rich clipboard", *read.error);
            self->paste();
            return done(true);
        }
        const bool empty = !read.content
            || (!read.content->html && !read.content->rtf && !read.content->plain);
        if (empty) {
            self->paste();
            return done(true);
        }
        done(self->insertClipboardContent(*read.content, cause));
    });
}

// Styled content goes to the reader first; if that yields no fragment, the plain form is used.
// Returns false when the field is read-only, has no controller, or the chosen text is empty.
bool FormattingField::insertClipboardContent(const ClipboardContent &content, SelectionChangeCause cause)
{
    if (isReadOnly() || !m_controller)
        return false;
    std::optional<FormattedFragment> fragment;
    if ((content.html || content.rtf) && m_clipboard.reader)
        fragment = m_clipboard.reader(content);
    if (fragment)
        fragment->text = withLineFeeds(fragment->text);
    std::optional<QString> text;
    if (fragment)
        text = fragment->text;
    else if (content.plain)
        text = withLineFeeds(*content.plain);
    if (!text || text->isEmpty())
        return false;
    // Must come before the insertion: insertPlainText fires the document's signals at once, and
    // the controller receives the new text while that call is still running. Told afterwards, it
    // would have taken the paste for ordinary typing.
    if (fragment)
        m_controller->expectPaste(*fragment);
    insertPlainText(*text);
    if (cause == SelectionChangeCause::menu)
        ensureCursorVisible();
    return true;
}

// Serves the base class's own copy and drag, which therefore carry plain text only. selectedText
// separates paragraphs with U+2029, hence the conversion. The caller takes ownership of the
// result.
QMimeData *FormattingField::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(withLineFeeds(textCursor().selectedText()));
    return mime;
}

// Reached by paste() and by drops. No fragment is announced to the controller, so the text arrives
// without formatting of its own.
void FormattingField::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    const QString text = withLineFeeds(source->text());
    if (!text.isEmpty())
        insertPlainText(text);
}

// ---- menu ----------------------------------------------------------------------

QMenu *FormattingField::createFormattingMenu(const QPoint &position)
{
    // The caller owns the menu. The standard entries are recognised by the object names Qt gives
    // them, as their labels are translated.
    QMenu *menu = createStandardContextMenu(position);
    const bool formatting = m_controller && m_controller->formatting();
    QAction *lastEditing = nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        const QString name = action->objectName();
        const bool copy = name == u"edit-copy";
        const bool cut = name == u"edit-cut";
        const bool paste = name == u"edit-paste";
        if (copy || cut || paste || name == u"select-all")
            lastEditing = action;
        if ((copy || cut) && formatting) {
            // The standard handler has to be removed first, or one click would run both it and
            // copySelection.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this, cut] { copySelection(SelectionChangeCause::menu, cut); });
        }
        // The document keeps no undo stack; the menu's Undo and Redo are the
        // controller's steps, as the keys are.
        const bool undo = name == u"edit-undo";
        if ((undo || name == u"edit-redo") && routesRichKeys()) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            // Qt sets these states from the document's own undo stack, which is switched off, so
            // they would stay disabled. They reflect the history at the moment the menu is built.
            action->setEnabled(undo ? m_controller->canUndo() : m_controller->canRedo());
            connect(action, &QAction::triggered, this, [this, undo] { undo ? undoStep() : redoStep(); });
        }
        if (paste && routesRichKeys()) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { pasteClipboard(SelectionChangeCause::menu, false); });
        }
    }
    // The format entries act on a selection, so without one the menu ends with the standard
    // entries.
    if (!routesRichKeys() || !textCursor().hasSelection())
        return menu;
    // The format entries follow the last recognised editing entry. If that is at index 8 of 9, at
    // becomes 9, before is null and insertAction appends; if none was found, at is 0 and they go
    // to the top. Inserting each before the same action keeps them in list order.
    const qsizetype at = lastEditing ? actions.indexOf(lastEditing) + 1 : 0;
    QAction *before = at < actions.size() ? actions.at(at) : nullptr;
    const std::pair<QString, int> items[] = {{m_labels.bold, FormatStyle::bold},
                                             {m_labels.italic, FormatStyle::italic},
                                             {m_labels.note, FormatStyle::note}};
    for (const auto &[label, bit] : items) {
        auto *action = new QAction(label, menu);
        action->setObjectName(bit == FormatStyle::bold         ? QStringLiteral("format-bold")
                                  : bit == FormatStyle::italic ? QStringLiteral("format-italic")
                                                               : QStringLiteral("format-note"));
        connect(action, &QAction::triggered, this, [this, bit = bit] { toggleFormat(bit); });
        menu->insertAction(before, action);
    }
    return menu;
}

void FormattingField::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createFormattingMenu(event->pos());
    // popup returns while the menu is still open, so the menu must delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- note brackets --------------------------------------------------------------

void FormattingField::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // Runs after the base class has drawn the text, so the brackets lie on top of it.
    paintBrackets();
}

void FormattingField::paintBrackets()
{
    if (!m_controller)
        return;
    QPainter painter(viewport());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The negative scroll offset turns document coordinates into viewport ones: scrolled down by
    // 40, a bracket at height 100 in the document is drawn at 60.
    paintNoteBrackets(painter, *document(), *m_controller, baseStyle(), -scroll);
}

} // namespace kestrovale
