/*
 * Turns a RemoteBannerFace into a strip with a glyph, a wrapped text and, for some faces, a
 * trailing part, over a tinted ground. setFace stores the face and calls rebuild, which throws the
 * old parts away and makes new ones, taking the text from messageFor. The ground is not a part:
 * paintEvent works it out from the stored face, so rebuild ends by asking for a repaint. A change
 * of language or palette goes through the same rebuild, with the face left as it was.
 */
#include "kestrovale/editor_remote_view/remote_banner.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/busy_spinner.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Replaces the alpha that color carries and rounds to the nearest step of 255: 0.35 gives 89.25,
// plus 0.5 is 89.75, cut to 89. alpha must lie between 0 and 1, as a larger one runs past the 8
// bits qRgba keeps.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), int(alpha * 255 + 0.5));
}

/// The text at 12.5 with its lines 1.35 apart, which a label gives only to
/// rich text.
QString spaced(const QString &text)
{
    // Escaped because device and editor names go into the text: a name such as A<b would otherwise
    // be read as markup, the label being set to rich text.
    return u"<div style=\"line-height:135%\">"_s + text.toHtmlEscaped() + u"</div>"_s;
}

} // namespace

RemoteBanner::RemoteBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"remote-banner"_s);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(sideInset, verticalInset, sideInset, verticalInset);
    m_row->setSpacing(0);
    // Builds the parts for the default face, so the row is filled before the first setFace.
    rebuild();
}

void RemoteBanner::setFace(const RemoteBannerFace &face)
{
    // An equal face costs nothing, which matters as the editor hands over its face at each change
    // of the model. With no message yet, the parts are built even for an equal face.
    if (face == m_face && !m_message.isEmpty())
        return;
    m_face = face;
    rebuild();
}

RemoteBanner::Ground RemoteBanner::ground() const
{
    switch (m_face.banner) {
    case RemoteBannerCase::editingElsewhere:
    case RemoteBannerCase::holding:
        return Ground::accent;
    case RemoteBannerCase::offline:
        return Ground::amber;
    case RemoteBannerCase::mirror:
    case RemoteBannerCase::idle:
        break;
    }
    return Ground::neutral;
}

// Depends on the face passed in and on the catalog found from this widget, and changes no member;
// rebuild is what stores the result.
QString RemoteBanner::messageFor(const RemoteBannerFace &face) const
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const l10n::PlatformStrings platform(texts);
    switch (face.banner) {
    case RemoteBannerCase::mirror: {
        // The two services keep their own names in every language.
        const QString source = face.mirrorSource == RemoteMirrorSource::notion ? u"Notion"_s
            : face.mirrorSource == RemoteMirrorSource::googleDocs              ? u"Google Docs"_s
                                                                               : texts.remoteMirrorFile();
        return platform.platformRemoteMirrorBanner(source);
    }
    case RemoteBannerCase::editingElsewhere:
        return texts.remoteEditingBanner(face.editorName);
    case RemoteBannerCase::holding:
        return texts.remoteHoldBanner(face.deviceLabel);
    case RemoteBannerCase::idle:
        // A notice outranks the linked file: penRevoked with linkedFile set gives the text of the
        // revoked pen. With no notice, linkedFile chooses between the two invitations to type.
        if (face.notice) {
            switch (*face.notice) {
            case RemoteNotice::penRevoked:
                return texts.remotePenRevoked();
            case RemoteNotice::draftResumed:
                return texts.remoteDraftResumed();
            case RemoteNotice::keptAsCopy:
                return platform.platformRemoteDraftConflict();
            }
        }
        return face.linkedFile ? texts.remoteLinkedFileBanner() : texts.remoteIdleBanner();
    case RemoteBannerCase::offline:
        return platform.platformRemotePenSuspended();
    }
    // Reached when banner holds none of the listed values. The switches over it have no default,
    // so a new case needs its own branch here, in ground and in rebuild.
    return {};
}

void RemoteBanner::rebuild()
{
    // Keeps a call that arrives while parts are being made, for instance from changeEvent, from
    // emptying the half-built row. The nested call is dropped, not queued.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Hidden at once: a part still waiting to go must not show.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item over, but a widget's item does not own the widget, so both
        // must go. A spacing has an item and no widget.
        delete item;
    }
    // The mirror and idle faces set no trailing glyph or text, so what the last face left is
    // cleared here: after holding, "live sync" would otherwise stay in m_trailingText.
    m_spinner = nullptr;
    m_trailingGlyph.clear();
    m_trailingText.clear();
    const DeskColors &colors = desk(this);

    QWidget *leading = nullptr;
    // The label gets a function from colours to a colour, not a colour. Mirror and idle swap in
    // text2; the other faces keep text.
    DeskInkLabel::Role textRole = [](const DeskColors &c) { return c.text; };
    switch (m_face.banner) {
    case RemoteBannerCase::mirror:
    case RemoteBannerCase::idle: {
        m_leadingGlyph = m_face.banner == RemoteBannerCase::mirror ? u"lock"_s : u"eye"_s;
        auto *icon = new DeskIcon(m_leadingGlyph, leadingGlyphSize, this);
        icon->setColor(colors.text2);
        leading = icon;
        textRole = [](const DeskColors &c) { return c.text2; };
        break;
    }
    case RemoteBannerCase::editingElsewhere:
        m_leadingGlyph = u"dot"_s;
        leading = new StatusDot(colors.accent, 8, true, this);
        break;
    case RemoteBannerCase::holding: {
        m_leadingGlyph = u"pen"_s;
        auto *icon = new DeskIcon(m_leadingGlyph, leadingGlyphSize, this);
        icon->setColor(colors.accent);
        leading = icon;
        break;
    }
    case RemoteBannerCase::offline: {
        m_leadingGlyph = u"reconnect"_s;
        auto *icon = new DeskIcon(m_leadingGlyph, leadingGlyphSize, this);
        icon->setColor(amber);
        leading = icon;
        break;
    }
    }
    // The glyph stands beside the first line of the text, however many
    // lines it wraps to.
    auto *glyphBox = new QWidget(this);
    auto *glyphColumn = new QVBoxLayout(glyphBox);
    // The row has no spacing of its own, so the right margin of 8 is the gap between glyph and
    // text. The stretch below takes up the height of further lines.
    glyphColumn->setContentsMargins(0, 3, 8, 0);
    glyphColumn->addWidget(leading, 0, Qt::AlignHCenter | Qt::AlignTop);
    glyphColumn->addStretch(1);
    leading->setParent(glyphBox);
    m_row->addWidget(glyphBox);

    // Kept as plain text, without the HTML that spaced adds; setFace tests it for being empty.
    m_message = messageFor(m_face);
    auto *text = new DeskInkLabel(QString(), 12.5, QFont::Normal, textRole, this);
    text->setObjectName(u"remote-banner-text"_s);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(spaced(m_message));
    // The stretch of 1 gives the text the width left over, which pushes a trailing part to the
    // right edge.
    m_row->addWidget(text, 1);

    const l10n::AppLocalizations &catalog = l10n::l10n(this);
    switch (m_face.banner) {
    case RemoteBannerCase::editingElsewhere:
        addTrailing(u"eye"_s, colors.accent, catalog.remoteLiveView());
        break;
    case RemoteBannerCase::holding:
        addTrailing(u"dot"_s, green, catalog.remoteLiveSync());
        break;
    case RemoteBannerCase::offline:
        addTrailing(u"dot"_s, amber, catalog.remoteSavingLocally());
        break;
    case RemoteBannerCase::idle:
        // penPending counts in this case alone, so the spinner goes with the next face that is not
        // idle. addTrailing is not called, so the trailing glyph and text stay empty beside it.
        if (m_face.penPending) {
            m_row->addSpacing(trailingGap);
            m_spinner = new BusySpinner(colors.text2, 14, 2, this);
            m_spinner->setObjectName(u"remote-banner-spinner"_s);
            m_row->addWidget(m_spinner, 0, Qt::AlignTop);
        }
        break;
    case RemoteBannerCase::mirror:
        break;
    }
    // The ground is painted from m_face and not by a child, so the banner itself must be asked to
    // repaint.
    update();
    m_rebuilding = false;
}

// Must run after the text is in the row, since it appends. The glyph "dot" makes a StatusDot;
// another name is passed to DeskIcon, as "eye" is for editingElsewhere.
void RemoteBanner::addTrailing(const QString &glyph, QRgb color, const QString &text)
{
    m_trailingGlyph = glyph;
    m_trailingText = text;
    m_row->addSpacing(trailingGap);
    auto *trailing = new QWidget(this);
    trailing->setObjectName(u"remote-banner-trailing"_s);
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (glyph == u"dot"_s) {
        row->addWidget(new StatusDot(color, 7, false, trailing), 0, Qt::AlignVCenter);
    } else {
        auto *icon = new DeskIcon(glyph, 12, trailing);
        icon->setColor(color);
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    // The colour keeps its hue and reads on the light ground too.
    auto *label = new DeskInkLabel(
        text, 12, QFont::DemiBold, [color](const DeskColors &c) { return c.ink(color); }, trailing);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // Level with the text's first line, whose extra spacing lies below it.
    m_row->addWidget(trailing, 0, Qt::AlignTop);
}

void RemoteBanner::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QRgb fill = colors.fill3;
    QRgb border = colors.line;
    switch (ground()) {
    case Ground::accent:
        fill = withAlpha(colors.accent, 0.15);
        border = withAlpha(colors.accent, 0.35);
        break;
    case Ground::amber:
        fill = withAlpha(amber, 0.10);
        border = withAlpha(amber, 0.35);
        break;
    case Ground::neutral:
        break;
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(fill));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(border), 0.5));
    const double y = height() - 0.25;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

void RemoteBanner::changeEvent(QEvent *event)
{
    // Texts and colours are taken as the parts are made.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
