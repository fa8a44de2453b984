#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskButton;
class DeskIcon;

/// What a banner of the dictation panel says and offers.
struct DictationBannerContent {
    QString icon;
    QString message;
    /// The remedy's button label, or none for no button.
    std::optional<QString> actionLabel;
    /// The remedy button's key (its object name).
    QString actionKey;
    std::function<void()> onAction;
    /// Offers "Send report" when given.
    std::function<void()> onReport;
};

/// A rounded, bordered box with a muted icon, the message and, after it, a
/// gray "Send report" button (key "dictation.report") when a report is
/// offered and a tinted button for the remedy when it has a label. Shown,
/// it is announced to assistive technology as an alert.
class DictationBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;

    explicit DictationBanner(DictationBannerContent content, QWidget *parent = nullptr);

    QString message() const { return m_message; }
    /// The report button, or null.
    DeskButton *reportButton() const { return m_report; }
    /// The remedy button, or null.
    DeskButton *actionButton() const { return m_action; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_message;
    DeskIcon *m_icon = nullptr;
    DeskButton *m_report = nullptr;
    DeskButton *m_action = nullptr;
};

} // namespace kestrovale
