/*
 * Builds the unconnected state of the sheet as two columns with a thin rule between them: the
 * pairing code on the left, the user's devices on the right. The hub's invite, PIN and device
 * registry are read once during the build, and nothing here subscribes to the hub. What it offered
 * at that moment stays on screen until the view is built again. Every widget gets a parent, so
 * Qt's ownership cleans up the whole tree with the view.
 */
#include "handoff_pairing_view.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/busy_spinner.h"
#include "kestrovale/devices/local_network_notice.h"
#include "kestrovale/devices/qr_code_view.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/session/device_registry.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb onlineGreen = 0xFF30D158;
constexpr int qrSide = 132;
constexpr int sidebarWidth = 260;

/// The PIN's characters, one box each, in tabular monospaced figures.
class PinBoxes final : public QWidget
{
public:
    PinBoxes(QString pin, QWidget *parent) : QWidget(parent), m_pin(std::move(pin))
    {
        setObjectName(handoffPinKey.toString());
        // Each box takes 34 + 8 pixels and the last one drops its gap, so six characters need 6 *
        // 42 - 8 = 244. An empty PIN would give a negative width, so build this only for a
        // non-empty one.
        setFixedSize(int(m_pin.size()) * (boxWidth + gap) - gap, boxHeight);
    }
    QString pin() const { return m_pin; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont figures = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        figures.setPointSizeF(18);
        figures.setWeight(QFont::DemiBold);
        // Every figure of a monospaced font is as wide as the others.
        painter.setFont(figures);
        for (qsizetype at = 0; at < m_pin.size(); ++at) {
            const QRectF box(double(at) * (boxWidth + gap), 0, boxWidth, boxHeight);
            painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
            painter.setBrush(QColor::fromRgba(colors.fill3));
            // The half pixel inset centres the 1 pixel outline on whole pixels, which keeps it
            // sharp and inside the box.
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter.setPen(QColor::fromRgba(colors.text));
            painter.drawText(box, Qt::AlignCenter, m_pin.mid(at, 1));
        }
    }

private:
    static constexpr int boxWidth = 34;
    static constexpr int boxHeight = 42;
    static constexpr int gap = 8;
    QString m_pin;
};

// One sidebar row. Sighting and pairing are shown independently: a device that is not sighted gets
// a dimmed name and dot, while the check appears for a paired device whether or not it is in
// sight.
QWidget *deviceRow(const KnownDevice &device, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const bool sighted = device.presence.sighted;
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(8);
    line->addWidget(new DeskIcon(DeskIconSpec{.name = device.kind == DeviceKind::tablet ? u"tablet"_s
                                                                                        : u"phone"_s,
                                              .size = 16,
                                              .color = colors.text2},
                                 row));
    QLabel *name = deskTextLine(device.name, 12.5, QFont::Normal, sighted ? colors.text : colors.text3, row);
    // The low minimum lets the layout shrink the label, so a long name cannot widen the fixed
    // sidebar.
    name->setMinimumWidth(20);
    // The text is cut with the label's own font metrics, which is why the label is created with
    // the full name first. The limit is 260 - 90 = 170 pixels.
    name->setText(name->fontMetrics().elidedText(device.name, Qt::ElideRight, sidebarWidth - 90));
    line->addWidget(name, 1);
    if (device.paired)
        line->addWidget(new DeskIcon(DeskIconSpec{.name = u"check"_s, .size = 14, .color = colors.text2},
                                     row));
    line->addWidget(new StatusDot(sighted ? onlineGreen : colors.text3, 8, false, row));
    return row;
}

QWidget *sidebar(ConnectivityHub &hub, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *side = new QWidget(parent);
    side->setFixedWidth(sidebarWidth);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(14, 4, 0, 0);
    column->setSpacing(4);
    column->addWidget(deskTextLine(texts.handoffYourDevices(), 12, QFont::DemiBold, colors.text2, side));
    // Counts the rows actually added, not the registry's entries. A missing registry, an empty
    // one, and one holding only desktops or dismissed devices all end at the note below.
    int shown = 0;
    if (const DeviceRegistry *registry = hub.deviceRegistry()) {
        for (const KnownDevice &device : registry->devices()) {
            if (device.kind == DeviceKind::desktop || hub.isDismissed(device))
                continue;
            column->addWidget(deviceRow(device, side));
            ++shown;
        }
    }
    if (shown == 0) {
        auto *note = new QWidget(side);
        auto *line = new QHBoxLayout(note);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(8);
        line->addWidget(new DeskIcon(DeskIconSpec{.name = u"info"_s, .size = 16, .color = colors.text3},
                                     note),
                        0, Qt::AlignTop);
        QLabel *text = deskTextLine(texts.handoffLinkedDevicesNote(6), 12, QFont::Normal, colors.text2, note);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        column->addWidget(note);
    }
    // Takes up the spare height so that the rows stay at the top.
    column->addStretch(1);
    return side;
}

} // namespace

QWidget *handoffPairingView(ConnectivityHub &hub, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *view = new QWidget(parent);
    auto *sides = new QHBoxLayout(view);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(0);

    auto *code = new QWidget(view);
    auto *column = new QVBoxLayout(code);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(14);
    // Without an invite there is nothing to encode, so an icon takes the place of the QR code and
    // the rest of the column is built as usual.
    if (const std::optional<SessionInvite> &invite = hub.invite())
        column->addWidget(new QrCodeView(invite->encode(), qrSide, code), 0, Qt::AlignHCenter);
    else
        column->addWidget(new DeskIcon(DeskIconSpec{.name = u"wifi"_s, .size = 48, .color = colors.text3},
                                       code),
                          0, Qt::AlignHCenter);
    QLabel *hint = deskTextLine(texts.handoffScanHint(), 12.5, QFont::Normal, colors.text2, code);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setFixedWidth(240);
    // The height of a wrapped label depends on its width. It is measured for the same 240 pixels
    // once text and wrapping are set, then fixed so that the layout cannot squeeze lines away.
    hint->setFixedHeight(hint->heightForWidth(240));
    column->addWidget(hint, 0, Qt::AlignHCenter);
    // The hub reports a missing PIN as an empty string, and then no boxes are built.
    if (const QString pin = hub.pin(); !pin.isEmpty())
        column->addWidget(new PinBoxes(pin, code), 0, Qt::AlignHCenter);
    auto *wait = new QHBoxLayout;
    wait->setSpacing(8);
    // Equal stretches on both sides keep the spinner and its text together in the middle.
    wait->addStretch(1);
    wait->addWidget(new BusySpinner(colors.text2, 14, 1.6, code));
    wait->addWidget(deskTextLine(texts.handoffWaiting(), 12, QFont::Normal, colors.text2, code));
    wait->addStretch(1);
    column->addLayout(wait);
    column->addWidget(new LocalNetworkNotice(nullptr, code), 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Only this column has a stretch factor, so it takes all the width that the rule and the fixed
    // sidebar leave.
    sides->addWidget(code, 1);

    auto *rule = new QWidget(view);
    rule->setFixedWidth(1);
    // A plain child widget does not paint its palette's window colour unless this is on; without
    // it the rule would be invisible.
    rule->setAutoFillBackground(true);
    QPalette ruled = rule->palette();
    ruled.setColor(QPalette::Window, QColor::fromRgba(colors.line));
    // palette() hands out the current palette to copy from, so the changed copy has to be set
    // again to take effect.
    rule->setPalette(ruled);
    sides->addWidget(rule);
    sides->addWidget(sidebar(hub, view));
    return view;
}

} // namespace kestrovale
