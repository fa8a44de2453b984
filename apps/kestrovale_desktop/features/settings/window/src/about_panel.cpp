#include "kestrovale/settings_window/about_panel.h"

#include "themed.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/kestrovale_mark.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/settings/product_addresses.h"
#include "kestrovale/settings/site_guides.h"
#include "kestrovale/settings_window/feedback_mail.h"
#include "kestrovale/settings_window/license_page.h"
#include "kestrovale/settings_window/settings_row.h"
#include "kestrovale/voice_packs/speech_startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<std::optional<QString>> applicationVersionText()
{
    const auto reading = applicationBuildNumber();
    const std::optional<qint64> build = co_await reading;
    if (!build)
        co_return std::nullopt;
    const QString version = QCoreApplication::applicationVersion().section(u'+', 0, 0).trimmed();
    if (version.isEmpty())
        co_return QString::number(*build);
    co_return version + u" ("_s + QString::number(*build) + u")"_s;
}

AboutPanelInputs aboutPanelInputs(AppEngine &engine)
{
    const QPointer<AppEngine> alive(&engine);
    const auto deviceSource = engine.services().find<DesktopDeviceInfoSource>();
    return AboutPanelInputs{
        .versionText = [] { return applicationVersionText(); },
        .launcher = engine.plugins().urlLauncher,
        .openGuides =
            [alive] {
                if (alive)
                    openSiteGuides(*alive);
            },
        .deviceInfo =
            [deviceSource] { return deviceSource ? deviceSource->read() : DesktopDeviceInfoSource().read(); },
        .review = engine.services().find<DesktopReviewPrompt>(),
        .licenses = engine.services().find<LicenseRegistry>(),
        .siteAddress = productSiteAddress(),
        .feedbackAddress = productFeedbackAddress(),
    };
}

AboutLinkRow::AboutLinkRow(QString icon, QString label, std::function<void()> onTap, bool last,
                           QWidget *parent)
    : DeskControl(parent), m_icon(std::move(icon)), m_label(std::move(label)), m_onTap(std::move(onTap)),
      m_last(last)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AboutLinkRow::sizeHint() const
{
    return {320, rowHeight};
}

void AboutLinkRow::tapped(QPointF)
{
    if (m_onTap)
        m_onTap();
}

void AboutLinkRow::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    if (isHovered()) {
        QPainterPath shade;
        shade.addRoundedRect(box, 8, 8);
        painter.fillPath(shade, QColor::fromRgba(colors.hover));
    }
    constexpr double iconSize = 16;
    constexpr double inset = 10;
    paintVectorIcon(painter, deskIconPath(m_icon), QPointF(inset, (height() - iconSize) / 2.0), iconSize,
                    QColor::fromRgba(colors.text2), iconGridStroke, isFilledByDefault(m_icon));
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13.5);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colors.text));
    const QRectF text(inset + iconSize + 12, 0, width() - (inset + iconSize + 12) - 40, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, text.width()));
    constexpr double arrowSize = 13;
    paintVectorIcon(painter, deskIconPath(u"arrowUpRight"),
                    QPointF(width() - inset - arrowSize, (height() - arrowSize) / 2.0), arrowSize,
                    QColor::fromRgba(colors.text3), iconGridStroke, false);
    if (!m_last) {
        QPen pen(QColor::fromRgba(colors.line));
        pen.setWidthF(0.5);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }
}

AboutSettingsPanel::AboutSettingsPanel(AboutPanelInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(u"settings-about"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (m_inputs.review)
        connect(m_inputs.review.get(), &Observable::changed, this, &AboutSettingsPanel::rebuild);
    rebuild();
    if (m_inputs.versionText)
        detach(readVersion(), u"about version"_s);
}

AboutSettingsPanel::~AboutSettingsPanel() = default;

QCoro::Task<void> AboutSettingsPanel::readVersion()
{
    const QPointer<AboutSettingsPanel> alive(this);
    const auto reading = m_inputs.versionText();
    std::optional<QString> version = co_await reading;
    // Applied only while the panel is still shown.
    if (!alive || !version)
        co_return;
    m_version = std::move(version);
    rebuild();
}

QString AboutSettingsPanel::shownVersion() const
{
    return m_version.value_or(u"…"_s);
}

QList<AboutLinkRow *> AboutSettingsPanel::linkRows() const
{
    return m_body ? m_body->findChildren<AboutLinkRow *>(QString(), Qt::FindDirectChildrenOnly)
                  : QList<AboutLinkRow *>{};
}

std::optional<QUrl> AboutSettingsPanel::reviewLink() const
{
    const DesktopReviewStore store = m_inputs.review ? m_inputs.review->store() : DesktopReviewStore::none;
    return DesktopReviewPrompt::storeReviewUrlFor(store);
}

void AboutSettingsPanel::rebuild()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(parentWidget() ? parentWidget() : this);
    // The old rows may be the sender of the tap that led here.
    retire(m_body);
    m_body = new QWidget(this);
    QVBoxLayout *column = settingsPanelColumn(m_body, texts.secAbout());

    auto *brand = new QHBoxLayout;
    brand->setSpacing(14);
    brand->addWidget(new KestrovaleMark(48, std::nullopt, m_body), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    names->addWidget(themedText(
        texts.aboutAppName(), 16, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, m_body));
    QLabel *version = themedText(
        texts.aboutVersion(shownVersion()), 12, QFont::Medium, [](const DeskColors &c) { return c.text2; },
        m_body);
    version->setObjectName(u"about-version"_s);
    version->setFont(DeskType::mono(0, 12).font);
    names->addWidget(version);
    brand->addLayout(names, 1);
    column->addSpacing(4);
    column->addLayout(brand);
    column->addSpacing(14);
    column->addWidget(themedText(
        texts.aboutTagline(), 13, QFont::Normal, [](const DeskColors &c) { return c.text2; }, m_body));
    column->addSpacing(14);

    struct Link {
        QString icon;
        QString label;
        std::function<void()> tap;
        QString key;
    };
    QList<Link> links;
    const bool site = !m_inputs.siteAddress.isEmpty();
    if (site)
        links.append({u"globe"_s, texts.aboutWebsite(), [this] { openWebsite(); }, u"about.website"_s});
    if (site && m_inputs.openGuides)
        links.append({u"list"_s, texts.menuGuides(), m_inputs.openGuides, u"about.guides"_s});
    if (site)
        links.append({u"lock"_s, texts.aboutPrivacy(), [this] { openPrivacy(); }, u"about.privacy"_s});
    links.append({u"doc"_s, texts.aboutLicenses(), [this] { openLicenses(); }, u"about.licenses"_s});
    if (!m_inputs.feedbackAddress.isEmpty())
        links.append({u"send"_s, texts.aboutFeedback(), [this] { sendFeedback(); }, u"about.feedback"_s});
    if (reviewLink())
        links.append({u"star"_s, texts.aboutRateApp(), [this] { rate(); }, u"about.rate"_s});
    for (qsizetype index = 0; index < links.size(); ++index) {
        auto *row = new AboutLinkRow(links[index].icon, links[index].label, links[index].tap,
                                     index == links.size() - 1, m_body);
        row->setObjectName(links[index].key);
        column->addWidget(row);
    }
    column->addSpacing(18);
    column->addWidget(themedText(
        texts.aboutCredits(), 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, m_body));
    m_column->addWidget(m_body);
}

void AboutSettingsPanel::open(const QUrl &link, const std::optional<QUrl> &fallback)
{
    UrlLauncher *launcher = m_inputs.launcher;
    if (!launcher)
        return;
    if (launcher->canLaunch(link) && launcher->launch(link))
        return;
    if (fallback && launcher->canLaunch(*fallback))
        launcher->launch(*fallback);
}

void AboutSettingsPanel::openWebsite()
{
    open(QUrl(m_inputs.siteAddress));
}

void AboutSettingsPanel::openPrivacy()
{
    open(QUrl(m_inputs.siteAddress + u"/privacy"_s));
}

void AboutSettingsPanel::openLicenses()
{
    showLicensePage(this, shownVersion(), m_inputs.licenses.get());
}

void AboutSettingsPanel::sendFeedback()
{
    if (m_inputs.review)
        m_inputs.review->noteFeedbackOpened();
    const DesktopDeviceInfo device = m_inputs.deviceInfo ? m_inputs.deviceInfo() : DesktopDeviceInfo{};
    QString tag;
    if (const auto *scope = l10n::LocalizationScope::of(this)) {
        tag = scope->locale().language;
        if (!scope->locale().country.isEmpty())
            tag += u"-"_s + scope->locale().country;
    }
    open(feedbackMailto(m_inputs.feedbackAddress, m_version, device, tag));
}

void AboutSettingsPanel::rate()
{
    const std::optional<QUrl> link = reviewLink();
    if (!link)
        return;
    if (m_inputs.review)
        m_inputs.review->noteManualRateTapped();
    const DesktopReviewStore store = m_inputs.review ? m_inputs.review->store() : DesktopReviewStore::none;
    open(*link,
         store == DesktopReviewStore::microsoftStore ? std::optional(microsoftStoreWebUrl()) : std::nullopt);
}

} // namespace kestrovale
