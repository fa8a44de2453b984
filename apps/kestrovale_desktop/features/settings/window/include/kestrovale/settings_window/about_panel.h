#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/settings/license_registry.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kestrovale {

class AppEngine;
class DesktopReviewPrompt;
class UrlLauncher;

/// The version text of the running program, "2.4.0 (512)": the version,
/// then its build number in brackets (`applicationBuildNumber`); none when
/// the build number cannot be read.
QCoro::Task<std::optional<QString>> applicationVersionText();

/// What the about panel reads and where its links go.
struct AboutPanelInputs {
    /// The version text; `applicationVersionText` in `aboutPanelInputs`.
    std::function<QCoro::Task<std::optional<QString>>()> versionText;
    /// Opens links in the user's applications; none: no link opens.
    UrlLauncher *launcher = nullptr;
    /// Opens the site's guides in the interface language.
    std::function<void()> openGuides;
    /// The device facts a feedback mail carries.
    std::function<DesktopDeviceInfo()> deviceInfo;
    /// The review prompt, when registered: it hears of feedback and
    /// ratings, and its store decides the rate row.
    std::shared_ptr<DesktopReviewPrompt> review;
    /// The licence page's entries.
    std::shared_ptr<const LicenseRegistry> licenses;
    /// The product's web site and the feedback address; the rows that lead
    /// to one are left out while it is empty.
    QString siteAddress;
    QString feedbackAddress;
};

/// The about panel's inputs from the engine's services and plug-ins and
/// the build's addresses.
AboutPanelInputs aboutPanelInputs(AppEngine &engine);

/// One link of the about panel: its icon and label, at the right end a
/// small "arrowUpRight"; a hover shade, a hairline under it unless it is the
/// last. The whole row is the tap target.
class AboutLinkRow : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 42;

    AboutLinkRow(QString icon, QString label, std::function<void()> onTap, bool last,
                 QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    bool isLast() const { return m_last; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    QString m_icon;
    QString m_label;
    std::function<void()> m_onTap;
    bool m_last;
};

/// The "About" section: the app's name and version, the tagline, the links
/// out of the app (web site, guides, privacy policy, licences, feedback mail
/// and, where the app came from a store, its review page) and the credits.
/// The version is read once when the panel is made and shown "…" until it
/// arrives; with a review prompt the panel is rebuilt when it notifies.
class AboutSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AboutSettingsPanel(AboutPanelInputs inputs, QWidget *parent = nullptr);
    ~AboutSettingsPanel() override;

    /// The version text shown: "…" until it arrived.
    QString shownVersion() const;
    /// The link rows, in their order.
    QList<AboutLinkRow *> linkRows() const;

    /// What the rows do.
    void openWebsite();
    void openPrivacy();
    void openLicenses();
    void sendFeedback();
    void rate();

private:
    void rebuild();
    QCoro::Task<void> readVersion();
    /// Opens `link`, else `fallback` when the first cannot be opened; says
    /// nothing when neither can.
    void open(const QUrl &link, const std::optional<QUrl> &fallback = std::nullopt);
    std::optional<QUrl> reviewLink() const;

    AboutPanelInputs m_inputs;
    std::optional<QString> m_version;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace kestrovale
