/*
 * Lets the user paste a whole version as plain text and reports, while they type, how it fits the
 * script. Every edit goes through textChanged, which asks versionPasteCardState for a verdict and
 * applies it to the report line, the warning, the add button and the height of the field. The card
 * itself changes nothing in the script: adding closes the route with the raw text, and cancelling
 * dismisses it. The function at the end puts the card in a modal.
 */
#include "kestrovale/editor_versions/versions_paste_card.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "versions_colors.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/editor_versions/versions_view_rules.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

/// The field's box: the field background, a divider-coloured border.
class PasteBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DeskColors &colors = desk(this);
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
        // A pen one pixel wide is centred on its path, so the half-pixel inset puts the border on
        // whole pixels. In a box 100 wide the path runs from 0.5 to 99.5 and the left stroke
        // covers 0 to 1.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

/// The title's icon, in the accent of the palette it is drawn under.
class AccentIcon : public DeskIcon
{
public:
    using DeskIcon::DeskIcon;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The colour is set before the base class paints and is read again at each paint, so a
        // changed palette shows at the next repaint.
        setColor(desk(this).accent);
        DeskIcon::paintEvent(event);
    }
};

} // namespace

VersionsPasteCard::VersionsPasteCard(Script script, QString original, QString language,
                                     DeskModalRoute<QString> route, QWidget *parent)
    : QWidget(parent), m_script(std::move(script)), m_original(std::move(original)),
      m_language(std::move(language)), m_route(std::move(route))
{
    setObjectName(VersionsKeys::pasteCard.toString());
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    auto *icon = new AccentIcon(QStringLiteral("doc"), 16, this);
    title->addWidget(icon);
    title->addWidget(new DeskInkLabel(
        texts.versionPasteWhole(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    title->addStretch(1);

    auto *box = new PasteBox(this);
    m_field = new QPlainTextEdit(box);
    m_field->setObjectName(VersionsKeys::pasteField.toString());
    m_field->setPlaceholderText(texts.versionPasteHint());
    m_field->setFrameShape(QFrame::NoFrame);
    // The viewport stays unfilled so that the background drawn by PasteBox is visible behind the
    // text.
    m_field->viewport()->setAutoFillBackground(false);
    QFont shown = m_field->font();
    setLogicalPixelSize(shown, 14);
    m_field->setFont(shown);
    // Measured after the font is set, because the height limits below count lines of this font.
    const int line = QFontMetrics(shown).lineSpacing();
    m_field->setMinimumHeight(8 * line + 8);
    m_field->setMaximumHeight(14 * line + 8);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 8, 10, 8);
    boxLayout->addWidget(m_field);

    m_report = new DeskInkLabel(
        QString(), 13, QFont::DemiBold, [](const DeskColors &c) { return c.text2; }, this);
    m_report->setObjectName(VersionsKeys::pasteReport.toString());
    m_empties = new DeskInkLabel(
        QString(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.ink(versionsOrange); }, this);
    m_empties->setObjectName(VersionsKeys::pasteEmpties.toString());
    m_empties->setWordWrap(true);
    auto *note = new DeskInkLabel(
        texts.versionPasteNote(), 11.5, QFont::Normal, [](const DeskColors &c) { return c.text3; }, this);
    note->setWordWrap(true);

    auto *cancel = new DeskButton(
        texts.cancel(), [this] { m_route.dismiss(); }, {.kind = DeskButtonKind::gray}, this);
    cancel->setObjectName(VersionsKeys::pasteCancel.toString());
    // Starts disabled; textChanged enables it once the pasted text can be added. The handler reads
    // the field when pressed, so it returns the text as it stands at that moment.
    m_add = new DeskButton(
        texts.sourcePickerAdd(), [this] { m_route.close(m_field->toPlainText()); },
        {.kind = DeskButtonKind::filled, .icon = QStringLiteral("check"), .disabled = true}, this);
    m_add->setObjectName(VersionsKeys::pasteGo.toString());
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(12);
    layout->addLayout(title);
    layout->addWidget(box);
    layout->addWidget(m_report);
    layout->addWidget(m_empties);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });
    // Called once by hand because an empty new field sends no signal. It must follow the creation
    // of the labels and the add button, all of which it updates.
    textChanged();
    // Focus waits for the next turn of the event loop, when the card has been placed in its modal.
    // With the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

// The card keeps ownership of the label.
QLabel *VersionsPasteCard::reportLine() const
{
    return m_report;
}

void VersionsPasteCard::textChanged()
{
    // The whole text is judged afresh at each change, so no result of an earlier edit can linger.
    const VersionPasteCardState state = versionPasteCardState(m_script, m_original, m_language,
                                                              m_field->toPlainText());
    m_report->setText(state.line);
    // An empty line is hidden rather than left blank, so the layout gives it no room or spacing.
    m_report->setVisible(!state.line.isEmpty());
    m_report->setRole(state.uneven
                          ? DeskInkLabel::Role([](const DeskColors &c) { return c.ink(versionsOrange); })
                          : DeskInkLabel::Role([](const DeskColors &c) { return c.text2; }));
    // The count drives both text and visibility: with 0 the label is emptied and hidden, with 2 it
    // shows the message for 2.
    const qsizetype emptied = state.emptiedByHand.size();
    m_empties->setText(emptied > 0 ? l10n::l10n(this).versionPasteEmptiesHand(emptied) : QString());
    m_empties->setVisible(emptied > 0);
    m_add->setDisabledState(!state.canAdd);
    const int line = QFontMetrics(m_field->font()).lineSpacing();
    // Counts paragraphs, not wrapped lines, and keeps the result from 8 to 14. With a line spacing
    // of 17, 3 paragraphs give 8 * 17 + 8 = 144 pixels, 10 give 178, and 40 give 246, after which
    // the field scrolls.
    const int lines = std::clamp(int(m_field->document()->blockCount()), 8, 14);
    m_field->setFixedHeight(lines * line + 8);
}

DeskModalOverlay *showVersionsPasteCard(QWidget *context, const Script &script, const QString &original,
                                        const QString &language,
                                        std::function<void(std::optional<QString>)> onClosed)
{
    return showDeskModal<QString>(
        context,
        [&](const DeskModalRoute<QString> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *card = new VersionsPasteCard(script, original, language, route, host);
            // No height is passed, unlike the width, because the field changes its height as text
            // is entered.
            return new DeskModalCard(card, VersionsPasteCard::cardWidth, std::nullopt, host);
        },
        std::move(onClosed));
}

} // namespace kestrovale
