/*
 * Shows one block's markers as a row of chips and, where allowed, buttons to add those it lacks.
 * sync() is the centre: it finds the block in the model by its serial, creates, updates or drops
 * the widgets to match, and then has relayout() put them in order. Edits run the other way: a chip
 * or button calls MarkerEdits on the model and leaves it to a later sync() to show the result. The
 * model and the chips are held in pointers that turn null when the object dies, so they are
 * checked before use.
 */
#include "kestrovale/editor/marker_row.h"

#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor/marker_chip.h"
#include "kestrovale/editor/marker_fields.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/marker_edits.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QTimer>

namespace kestrovale {

MarkerRow::MarkerRow(DocModel *model, quint64 serial, bool readOnly, QWidget *parent)
    : QWidget(parent), m_model(model), m_serial(serial), m_readOnly(readOnly),
      m_flow(new FlowLayout(this, spacing))
{
    m_flow->setContentsMargins(0, 0, 0, bottomInset);
}

MarkerRow::~MarkerRow() = default;

template <typename Widget>
void MarkerRow::drop(QPointer<Widget> &widget)
{
    if (!widget)
        return;
    // A chip may go from inside its own event (its remove button, its
    // field losing the focus): it is hidden now and deleted after.
    widget->hide();
    // Without a parent the chip is out of the row at once, though it lives until the event loop
    // deletes it. Clearing the pointer lets a later sync() build a new one.
    widget->setParent(nullptr);
    widget->deleteLater();
    widget = nullptr;
}

// Can be called repeatedly: existing chips are kept and updated, not rebuilt, so a field being
// typed in keeps its focus and caret. If the model or the block is gone, the row stays as it was.
void MarkerRow::sync(bool offersAdd)
{
    if (!m_model)
        return;
    const DocBlock *block = m_model->find(m_serial);
    if (!block)
        return;
    const BlockMarkers &markers = block->markers();
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const QPointer<DocModel> model = m_model;
    const quint64 serial = m_serial;
    // Wraps an edit as an action without parameters. It holds the weak model pointer and the
    // serial, not the block or the row; once the model is gone the action does nothing.
    const auto edit = [model, serial](auto change) {
        return [model, serial, change] {
            if (model)
                change(*model, serial);
        };
    };
    // An empty function makes MarkerChip leave out its remove button.
    const std::function<void()> noRemove;
    m_offersAdd = offersAdd && !m_readOnly;

    if (markers.reader) {
        const QString label = texts.editorReaderN(QString::number(*markers.reader));
        if (!m_reader) {
            m_readerLabel = new ChipLabel(label, desk(this).accent);
            m_reader = new MarkerChip(desk(this).accent, QString(), m_readerLabel,
                                      m_readOnly ? noRemove : edit(&MarkerEdits::removeReader), this);
            m_reader->setObjectName(QStringLiteral("marker-reader"));
        }
        m_readerLabel->setText(label);
    } else {
        drop(m_reader);
    }

    if (markers.hint) {
        if (!m_cue) {
            m_cue = new CueChip(*markers.hint, m_readOnly,
                                {.changed =
                                     [model, serial](const QString &typed) {
                                         if (model)
                                             MarkerEdits::typeCue(*model, serial, typed);
                                     },
                                 .left =
                                     [model, serial](const QString &typed) {
                                         if (model)
                                             MarkerEdits::leaveCue(*model, serial, typed);
                                     },
                                 .remove = edit(&MarkerEdits::removeCue)},
                                this);
            // A field with the focus is left alone, as setText() would move the caret to the end
            // during typing.
            m_cue->setObjectName(QStringLiteral("hint-") + QString::number(serial));
        } else if (!m_cue->field()->hasFocus() && m_cue->field()->text() != *markers.hint) {
            // Undo or redo changed the cue while nobody typed in it.
            m_cue->field()->setText(*markers.hint);
        }
    } else {
        drop(m_cue);
    }

    if (markers.anchor) {
        const QString written = CueTime::written(*markers.anchor);
        if (!m_time) {
            m_time = new TimeChip(written, m_readOnly,
                                  {.changed =
                                       [model, serial](const QString &typed) {
                                           if (model)
                                               MarkerEdits::typeTime(*model, serial, typed);
                                       },
                                   .left =
                                       [this, model, serial](const QString &typed) {
                                           if (!model)
                                               return;
                                           // The edit returns the text to show, if there is one to
                                           // put in place of what was typed. m_time is tested
                                           // after it, since the edit may have led to the chip
                                           // being dropped.
                                           const std::optional<QString> shown = MarkerEdits::leaveTime(*model,
                                                                                                       serial,
                                                                                                       typed);
                                           if (shown && m_time)
                                               m_time->field()->setText(*shown);
                                       },
                                   .remove = edit(&MarkerEdits::removeTime)},
                                  this);
            // Compares times, not texts, so a different spelling of the same time stays as typed.
            m_time->setObjectName(QStringLiteral("timing-") + QString::number(serial));
        } else if (!m_time->field()->hasFocus() && CueTime::read(m_time->field()->text()) != markers.anchor) {
            m_time->field()->setText(written);
        }
    } else {
        drop(m_time);
    }

    if (markers.optional) {
        if (!m_optional) {
            m_optional = new MarkerChip(ChipColors::orange, QStringLiteral("scissors"),
                                        new ChipLabel(texts.cueOptional(), ChipColors::orange),
                                        m_readOnly ? noRemove : edit(&MarkerEdits::toggleOptional), this);
            m_optional->setObjectName(QStringLiteral("marker-optional"));
        }
    } else {
        drop(m_optional);
    }

    // With adding offered and only a cue set, addCue is false while addTime and addOptional are
    // true: the row is the cue chip followed by two buttons.
    const bool addCue = m_offersAdd && !markers.hint;
    const bool addTime = m_offersAdd && !markers.anchor;
    const bool addOptional = m_offersAdd && !markers.optional;
    if (addCue && !m_addCue) {
        m_addCue = new MarkerAddButton(
            QStringLiteral("bookmark"), texts.tipCueMarker(),
            [this] {
                // Noted before the edit, so a sync() that the edit sets off already finds it and
                // gives the new field the focus.
                m_opening = Opening::cue;
                if (m_model)
                    MarkerEdits::addCue(*m_model, m_serial);
            },
            this);
        m_addCue->setObjectName(QStringLiteral("marker-add-cue"));
    } else if (!addCue) {
        drop(m_addCue);
    }
    if (addTime && !m_addTime) {
        m_addTime = new MarkerAddButton(
            QStringLiteral("timer"), texts.tipTimingKeystone(),
            [this] {
                m_opening = Opening::time;
                if (m_model)
                    MarkerEdits::addTime(*m_model, m_serial);
            },
            this);
        m_addTime->setObjectName(QStringLiteral("marker-add-time"));
    } else if (!addTime) {
        drop(m_addTime);
    }
    if (addOptional && !m_addOptional) {
        m_addOptional = new MarkerAddButton(
            QStringLiteral("scissors"), texts.tipSkippable(),
            [this] {
                if (m_model)
                    MarkerEdits::toggleOptional(*m_model, m_serial);
            },
            this);
        m_addOptional->setObjectName(QStringLiteral("marker-add-optional"));
    } else if (!addOptional) {
        drop(m_addOptional);
    }

    relayout();

    // A chip just added by its button takes the focus, this once.
    const Opening opening = std::exchange(m_opening, Opening::none);
    // Comes after relayout(), which has shown the chip. The wish is cleared even if no such chip
    // appeared, so it can't take the focus at a later sync().
    if (opening == Opening::cue && m_cue)
        m_cue->field()->setFocus(Qt::OtherFocusReason);
    else if (opening == Opening::time && m_time)
        m_time->field()->setFocus(Qt::OtherFocusReason);
}

void MarkerRow::relayout()
{
    const int before = heightForWidth(width());
    // Deletes the layout items and not the widgets. Refilling from empty keeps the fixed order: a
    // cue added to a row with an optional chip lands before it, where a plain addWidget() would
    // put it last.
    while (QLayoutItem *item = m_flow->takeAt(0))
        delete item;
    for (QWidget *chip : std::initializer_list<QWidget *>{m_reader, m_cue, m_time, m_optional, m_addCue,
                                                          m_addTime, m_addOptional}) {
        if (chip) {
            m_flow->addWidget(chip);
            // A child created under an already visible parent stays hidden until it is shown.
            chip->show();
        }
    }
    m_flow->invalidate();
    m_flow->activate();
    if (heightForWidth(width()) != before)
        Q_EMIT heightChanged();
}

int MarkerRow::heightForWidth(int width) const
{
    return m_flow->heightForWidth(width);
}

} // namespace kestrovale
