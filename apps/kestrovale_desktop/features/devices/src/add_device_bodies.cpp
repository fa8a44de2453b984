/*
 * Builds the body of the add-device card for the phase its state is in. makeAddDeviceBody picks
 * the class: the main body, the PIN step, or one shared class for the remaining phases. The bodies
 * keep no decisions of their own: buttons and fields call the AddDeviceCardState, and refresh()
 * reads back what to show. PinBody updates its widgets in place, so the field being typed in
 * survives, while RebuiltBody throws its content away and makes it again when the device's name
 * changes. The state is used by callbacks long after construction, so it must outlive the body.
 */
#include "add_device_bodies.h"

#include "add_device_main_body.h"
#include "add_device_rows.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Gives the body a column without margins or spacing, so the gaps are those added by hand. It
// becomes the widget's layout, which RebuiltBody::refresh counts on.
QVBoxLayout *bodyColumn(QWidget *body)
{
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

/// The PIN step: the device's name, where its PIN is, the PIN field
/// (focused at once), Cancel and Connect.
class PinBody final : public AddDeviceBody
{
public:
    PinBody(AddDeviceCardState &state, QWidget *parent) : AddDeviceBody(state, parent)
    {
        m_phase = AddDevicePhase::pin;
        const DeskColors &colors = desk(parent);
        const l10n::AppLocalizations &texts = l10n::l10n(parent);
        QVBoxLayout *column = bodyColumn(this);
        // Title and source start empty; refresh() at the end of the constructor fills them from
        // the state.
        m_title = deskTextLine(QString(), 17, QFont::DemiBold, colors.text, this);
        column->addWidget(m_title);
        column->addSpacing(6);
        m_source = deskTextLine(QString(), 13, QFont::Normal, colors.text2, this);
        m_source->setObjectName(addDevicePinSourceKey.toString());
        column->addWidget(m_source);
        column->addSpacing(16);
        m_field = new DeskField(
            DeskFieldOptions{.icon = u"lock"_s,
                             .placeholder = texts.operatorEnterPin(),
                             .value = state.pinText(),
                             .onChanged =
                                 [this](const QString &text) {
                                     // The state takes the text first, because refresh() then
                                     // reads it back and asks whether connecting is possible now.
                                     // The parameter named state hides the method here, hence
                                     // this->state().
                                     this->state().setPinText(text);
                                     refresh();
                                 },
                             .onSubmitted = [this](const QString &) { this->state().connectWithPin(); },
                             .mono = true,
                             .autofocus = true},
            this);
        m_field->setObjectName(addDevicePinKey.toString());
        column->addWidget(m_field);
        column->addSpacing(16);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch();
        // Cancel goes back to the main step; it does not close the card.
        buttons->addWidget(new DeskButton(
            texts.cancel(), [this] { this->state().backToMain(); },
            DeskButtonOptions{.kind = DeskButtonKind::ghost, .size = DeskButtonSize::md}, this));
        m_go = new DeskButton(
            texts.sourceConnectAction(), [this] { this->state().connectWithPin(); },
            DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, this);
        m_go->setObjectName(addDevicePinGoKey.toString());
        buttons->addWidget(m_go);
        column->addLayout(buttons);
        // Takes up the spare height, so the rows stay at the top.
        column->addStretch();
        // Comes last, since refresh() uses the title, source, field and Connect button made above.
        refresh();
    }

    void refresh() override
    {
        const QString name = state().targetName();
        m_title->setText(name);
        m_source->setText(l10n::l10n(this).addDevicePinOn(name));
        // The state holds the PIN that counts; the field is set to it, so a PIN changed or cleared
        // there shows here too.
        m_field->setValue(state().pinText());
        m_go->setDisabledState(!state().canConnectWithPin());
    }

private:
    QLabel *m_title;
    QLabel *m_source;
    DeskField *m_field;
    DeskButton *m_go;
};

/// A body made anew whenever what it shows changes: the status steps, the
/// role step and the two requests hold no text the user types.
class RebuiltBody final : public AddDeviceBody
{
public:
    RebuiltBody(AddDeviceCardState &state, QWidget *parent) : AddDeviceBody(state, parent)
    {
        // Fixed for the life of the body: refresh() follows a new name but not a new phase, which
        // needs a new body from makeAddDeviceBody.
        m_phase = state.phase();
        // Must come before refresh(), which takes this column from layout().
        bodyColumn(this);
        refresh();
    }

    void refresh() override
    {
        const QString name = state().targetName();
        // Rebuilds only for a new name. m_built lets the first call through even when the name is
        // empty, as m_name starts empty too and would otherwise match, leaving the body blank.
        if (m_built && name == m_name)
            return;
        m_built = true;
        m_name = name;
        // The cast holds because bodyColumn() made this layout in the constructor.
        auto *column = static_cast<QVBoxLayout *>(layout());
        // The column holds the content widget and a stretch. takeAt(0) hands over each item, which
        // then has to be deleted here; the stretch has no widget, and deleting an item does not
        // delete its widget.
        while (QLayoutItem *item = column->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // deleteLater() waits for the event loop, so a button whose click led here is not
                // destroyed in the middle of its own call. Until then the old content is hidden,
                // to not show beside the new.
                widget->hide();
                // This clears the content widget's own name; its children go with it when it is
                // deleted.
                widget->setObjectName(QString());
                widget->deleteLater();
            }
            delete item;
        }
        auto *content = new QWidget(this);
        fill(content);
        column->addWidget(content);
        column->addStretch();
        // A child added to a widget that is already visible does not become visible with it, so it
        // is shown explicitly.
        content->show();
    }

private:
    // Fills one content widget for the fixed phase and m_name. refresh() sets m_name before
    // calling it, and the callbacks go to the state when pressed, not to values kept from now.
    void fill(QWidget *content)
    {
        const DeskColors &colors = desk(this);
        const l10n::AppLocalizations &texts = l10n::l10n(this);
        QVBoxLayout *column = bodyColumn(content);
        const QString connected = texts.sessionConnectedTo(m_name);
        switch (m_phase) {
        case AddDevicePhase::working:
            column->addWidget(new AddDeviceStatusLine(texts.joinConnecting(), true, content));
            break;
        case AddDevicePhase::accepted:
            column->addWidget(new AddDeviceStatusLine(connected, true, content));
            break;
        // The same line as for accepted, with a second one below saying what is being waited for.
        case AddDevicePhase::linking:
            column->addWidget(new AddDeviceStatusLine(connected, true, content));
            column->addSpacing(8);
            column->addWidget(subLine(texts.linkWaitingSub(), content));
            break;
        // Three ways on for a device that has connected: make it the user's own, use it as a
        // screen, or drop it through cancelAdded().
        case AddDevicePhase::role:
            column->addWidget(new AddDeviceStatusLine(connected, false, content));
            column->addSpacing(18);
            column->addWidget(choice(addDeviceMakeMineKey,
                                     AddDeviceChoice{.icon = u"link"_s,
                                                     .title = texts.sessionMakeMyDevice(),
                                                     .detail = texts.sessionMakeMyDeviceSub(),
                                                     .iconColor = colors.accent,
                                                     .onTap = [this] { state().makeMine(); }},
                                     content));
            column->addSpacing(4);
            column->addWidget(choice(addDeviceScreenOnlyKey,
                                     AddDeviceChoice{.icon = u"monitor"_s,
                                                     .title = texts.sessionShowOn(m_name),
                                                     .onTap = [this] { state().screenOnly(); }},
                                     content));
            column->addSpacing(4);
            column->addWidget(choice(addDeviceCancelKey,
                                     AddDeviceChoice{.icon = u"close"_s,
                                                     .title = texts.cancel(),
                                                     .onTap = [this] { state().cancelAdded(); }},
                                     content));
            break;
        case AddDevicePhase::joined:
            // The name can still be missing when this phase begins. Until it is there the body
            // shows the connecting line instead of a request without a name; when refresh() sees
            // the name go from empty to, say, "Tablet", it rebuilds and the request appears.
            if (m_name.isEmpty()) {
                column->addWidget(new AddDeviceStatusLine(texts.joinConnecting(), true, content));
                break;
            }
            column->addWidget(new AddDeviceStatusLine(connected, false, content));
            column->addSpacing(18);
            // This request has a title key but no body text; the one for consent below is the
            // other way round.
            column->addWidget(
                request(addDeviceScreenAskKey, texts.screenRequestTitle(m_name), std::nullopt,
                        {addDeviceScreenDeclineKey, texts.askNotNow(), {}, [this] { state().declineHere(); }},
                        {addDeviceScreenAllowKey, texts.screenRequestAllow(), u"monitor"_s,
                         [this] { state().allowHere(); }},
                        content));
            break;
        case AddDevicePhase::consent:
            column->addWidget(new AddDeviceStatusLine(connected, true, content));
            column->addSpacing(18);
            // Both answers go through answerLink: false keeps the device as a screen, true accepts
            // the link.
            column->addWidget(request({}, texts.linkRequestTitle(m_name), texts.linkRequestBody(),
                                      {addDeviceConsentScreenOnlyKey,
                                       texts.linkRequestScreenOnly(),
                                       {},
                                       [this] { state().answerLink(false); }},
                                      {addDeviceConsentLinkKey, texts.linkRequestAccept(), u"link"_s,
                                       [this] { state().answerLink(true); }},
                                      content));
            break;
        // These two phases have classes of their own in makeAddDeviceBody, so nothing is built for
        // them here.
        case AddDevicePhase::main:
        case AddDevicePhase::pin:
            break;
        }
    }

    QLabel *subLine(const QString &text, QWidget *parent) const
    {
        QLabel *line = deskTextLine(text, 13, QFont::Normal, desk(this).text2, parent);
        // Indents the line by the side of the status mark plus 10, to set it under the text rather
        // than the mark.
        line->setContentsMargins(AddDeviceStatusLine::markSide + 10, 0, 0, 0);
        return line;
    }

    static QWidget *choice(QStringView key, AddDeviceChoice parts, QWidget *parent)
    {
        QWidget *row = addDeviceChoiceRow(std::move(parts), parent);
        // The key becomes the object name, by which the row can be found among the body's
        // children.
        row->setObjectName(key.toString());
        return row;
    }

    // One answer of a request. It is filled by position, so the order of the fields matters; an
    // empty {} for the icon means none.
    struct RequestButton {
        QStringView key;
        QString label;
        std::optional<QString> icon;
        std::function<void()> onPressed;
    };

    /// A request of another device: its title, an optional body and the
    /// two answers, refusal first, on a soft well.
    QWidget *request(QStringView titleKey, const QString &title, std::optional<QString> body,
                     RequestButton no, RequestButton yes, QWidget *parent) const
    {
        const DeskColors &colors = desk(this);
        auto *well = new RequestWell(parent);
        auto *column = new QVBoxLayout(well);
        column->setContentsMargins(16, 14, 16, 14);
        column->setSpacing(0);
        QLabel *heading = deskTextLine(title, 15, QFont::DemiBold, colors.text, well);
        // The consent request passes an empty key, and its heading then stays without an object
        // name.
        if (!titleKey.isEmpty())
            heading->setObjectName(titleKey.toString());
        column->addWidget(heading);
        if (body) {
            column->addSpacing(6);
            column->addWidget(deskTextLine(*body, 13, QFont::Normal, colors.text2, well));
        }
        column->addSpacing(14);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch();
        // The list holds pointers to the two parameters, which live until the method returns, so
        // labels and callbacks are not copied into it. Its order is the order on screen: the
        // refusal as a ghost button, then the acceptance as a filled one.
        for (const auto &[answer, kind] :
             {std::pair{&no, DeskButtonKind::ghost}, std::pair{&yes, DeskButtonKind::filled}}) {
            auto *button = new DeskButton(
                answer->label, answer->onPressed,
                DeskButtonOptions{.kind = kind, .size = DeskButtonSize::md, .icon = answer->icon}, well);
            button->setObjectName(answer->key.toString());
            buttons->addWidget(button);
        }
        column->addLayout(buttons);
        return well;
    }

    /// The soft rounded ground of a request.
    class RequestWell final : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        // Paints just the ground; heading, text and buttons are child widgets and are drawn on top
        // of it.
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(desk(this).fill3));
            painter.drawRoundedRect(QRectF(rect()), 12, 12);
        }
    };

    // The name the present content was built with, compared in refresh() to tell whether it is out
    // of date.
    QString m_name;
    bool m_built = false;
};

} // namespace

// Chooses by the phase at the time of the call. A phase without a case of its own gets a
// RebuiltBody, so a new one also needs a case in RebuiltBody::fill, or its body stays empty.
AddDeviceBody *makeAddDeviceBody(AddDeviceCardState &state, QWidget *parent)
{
    switch (state.phase()) {
    case AddDevicePhase::main:
        return new AddDeviceMainBody(state, parent);
    case AddDevicePhase::pin:
        return new PinBody(state, parent);
    default:
        return new RebuiltBody(state, parent);
    }
}

} // namespace kestrovale
