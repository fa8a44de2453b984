/*
 * Two kinds of row for the measurement settings: a titled switch, and an identifier that can be
 * selected or copied with a button. Neither row stores a setting. The switch hands the new value
 * to its callback, and a row made without a callback is shown faded and cannot be changed.
 */
#include "kestrovale/settings_window/measurement_panel_rows.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Text the user can select with the mouse, in a colour of the palette read
/// when it paints (the painted texts of `themedText` cannot be selected).
class SelectableText final : public QLabel
{
public:
    SelectableText(const QString &text, const QFont &font, ColorRole role, QWidget *parent)
        : QLabel(text, parent), m_role(std::move(role))
    {
        setFont(font);
        // Keeps QLabel from guessing at rich text, so characters such as "<" are shown as they
        // are.
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setCursor(Qt::IBeamCursor);
    }

protected:
    // Resolves the colour at each paint, so a change of theme is picked up without a signal.
    // QLabel draws with the palette, which is why it is set before the base class paints.
    void paintEvent(QPaintEvent *event) override
    {
        const QColor color = QColor::fromRgba(m_role(desk(this)));
        // Setting a palette asks for another repaint. Without this comparison each paint would
        // cause the next one, without end.
        if (palette().color(QPalette::WindowText) != color) {
            QPalette themed = palette();
            themed.setColor(QPalette::WindowText, color);
            themed.setColor(QPalette::Text, color);
            setPalette(themed);
        }
        QLabel::paintEvent(event);
    }

private:
    ColorRole m_role;
};

} // namespace

// Whether the row can be changed is read from the callback in the initializer list, before the
// callback is moved into the toggle; asked afterwards, it could look empty.
MeasurementSwitchRow::MeasurementSwitchRow(const QString &title, const QString &subtitle, bool value,
                                           std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_changeable(bool(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(16);
    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    // The colour function runs at later paints. It captures this plain copy and so does not depend
    // on the row's address.
    const bool changeable = m_changeable;
    m_title = themedText(
        title, 13.5, QFont::DemiBold,
        [changeable](const DeskColors &c) { return changeable ? c.text : c.text3; }, this);
    m_title->setObjectName(u"title"_s);
    words->addWidget(m_title);
    m_subtitle = themedText(
        subtitle, 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, this);
    m_subtitle->setObjectName(u"subtitle"_s);
    words->addWidget(m_subtitle);
    row->addLayout(words, 1);
    m_toggle = new DeskToggle(value, std::move(onChanged), false, this);
    m_toggle->setAccessibleName(title);
    // Disabling stops the input and the effect gives the faded look. The toggle takes ownership of
    // the effect.
    if (!m_changeable) {
        auto *fade = new QGraphicsOpacityEffect(m_toggle);
        fade->setOpacity(disabledOpacity);
        m_toggle->setGraphicsEffect(fade);
        m_toggle->setEnabled(false);
    }
    row->addWidget(m_toggle, 0, Qt::AlignVCenter | Qt::AlignRight);
}

QString MeasurementSwitchRow::title() const
{
    return m_title->text();
}

QString MeasurementSwitchRow::subtitle() const
{
    return m_subtitle->text();
}

// Asks the toggle itself, so the answer is its present state and not the value passed to the
// constructor.
bool MeasurementSwitchRow::value() const
{
    return m_toggle->value();
}

// The identifier is kept as a member so that the copy button uses the exact string, whatever part
// of the shown text is selected.
MeasurementIdRow::MeasurementIdRow(QString identifier, QWidget *parent)
    : QWidget(parent), m_identifier(std::move(identifier))
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(10);
    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    words->addWidget(themedText(
        texts.measurementIdRow(), 13.5, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    auto *shown = new SelectableText(
        m_identifier, DeskType::mono(0, 12.5).font, [](const DeskColors &c) { return c.text2; }, this);
    shown->setObjectName(u"measurement.id.value"_s);
    words->addWidget(shown);
    words->addWidget(themedText(
        texts.measurementIdSub(), 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, this));
    row->addLayout(words, 1);
    m_copiedLabel = themedText(
        texts.analyticsIdCopied(), 12, QFont::Medium, [](const DeskColors &c) { return c.text2; }, this);
    m_copiedLabel->setObjectName(u"measurement.id.copied"_s);
    // Made in advance and hidden until the first copy. Nothing in this row hides it again, so the
    // note stays for as long as the row lives.
    m_copiedLabel->hide();
    row->addWidget(m_copiedLabel, 0, Qt::AlignVCenter);
    m_copy = new DeskIconButton(
        u"copy"_s, [this] { copy(); }, {.iconSize = 15, .boxSize = 28}, this);
    m_copy->setObjectName(u"measurement.id.copy"_s);
    // The button shows an icon without words, so a screen reader is given the row's title as its
    // name.
    m_copy->setAccessibleName(texts.measurementIdRow());
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
}

// Pressing again puts the same text on the clipboard once more and leaves the note showing.
void MeasurementIdRow::copy()
{
    // Plain text only: the identifier is pasted into a mail.
    QGuiApplication::clipboard()->setText(m_identifier);
    m_copied = true;
    m_copiedLabel->show();
}

} // namespace kestrovale
