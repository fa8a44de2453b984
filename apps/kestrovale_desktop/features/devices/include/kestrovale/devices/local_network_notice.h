#pragma once

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>

class QLabel;

namespace kestrovale {

class LocalNetworkWatch;

/// The small card under the pairing codes that says the system may keep
/// this program from the local network: the denial sentence while the
/// watch's access is `denied`, the doubt sentence while it is
/// `unconfirmed`, nothing at all (zero size) otherwise. It follows every
/// change of the watch and keeps no state of its own.
///
/// The sentence stands alone: no system page on this platform turns the
/// network permission back on, so the card offers no button.
class LocalNetworkNotice final : public QWidget
{
public:
    static constexpr int maximumWidth = 300;
    static constexpr int topGap = 18;
    static constexpr QRgb glyphColor = 0xFFFF9F0A;

    /// Over `watch`; without one, over the local network watch of the hub
    /// registered as `DesktopConnectivity` with the engine of the window it
    /// is put in (no notice when there is none).
    explicit LocalNetworkNotice(LocalNetworkWatch *watch = nullptr, QWidget *parent = nullptr);

    /// The sentence shown; empty when none.
    QString text() const;

protected:
    bool event(QEvent *event) override;

private:
    void watch(LocalNetworkWatch *watch);
    void findWatchOfTheHub();
    void followPalette();
    void refresh();

    QPointer<LocalNetworkWatch> m_watch;
    bool m_given;
    QWidget *m_card;
    QLabel *m_text;
    QMetaObject::Connection m_palette;
};

/// The object names of the notice's card and of its sentence.
inline constexpr QStringView localNetworkNoticeKey = u"local-network-notice";
inline constexpr QStringView localNetworkNoticeTextKey = u"local-network-notice-text";

} // namespace kestrovale
