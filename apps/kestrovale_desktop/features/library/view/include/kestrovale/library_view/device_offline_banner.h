#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/library_model/offline_banner_model.h"

#include <QRgb>
#include <QWidget>

#include <memory>

class QLabel;

namespace kestrovale {

class DeskButton;
class DeskIcon;
class SpinningRing;

/// The strip over an offline device's content: why the device cannot be
/// reached, "Reconnect" and "Pair again", its own reconnect attempt
/// followed, and after 15 seconds of an unfinished reconnect the
/// suggestion to pair again. Its state is its `OfflineBannerModel`.
///
/// It spans the width it is given, tinted in its tone: the accent while a
/// reconnect is under way (with a turning ring), amber otherwise (with its
/// icon). The ring turns only while the strip is on screen.
class DeviceOfflineBanner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb amber = 0xFFFF9F0A;
    static constexpr double fillOpacity = 0.12;
    static constexpr double borderOpacity = 0.40;
    static constexpr double cornerRadius = 12;

    /// `timers`: Qt's when not given.
    explicit DeviceOfflineBanner(OfflineBannerInputs inputs, std::shared_ptr<TimerSource> timers = {},
                                 QWidget *parent = nullptr);
    ~DeviceOfflineBanner() override;

    void setInputs(OfflineBannerInputs inputs);
    OfflineBannerModel &model() const { return *m_model; }

    /// The colour the strip is tinted in now.
    QRgb tone() const;
    /// The reconnecting ring is shown and turning.
    bool ringTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    OfflineBannerModel *m_model = nullptr;
    bool m_accentTone = false;
    SpinningRing *m_ring = nullptr;
    DeskIcon *m_icon = nullptr;
    QLabel *m_text = nullptr;
    DeskButton *m_reconnect = nullptr;
    DeskButton *m_pairAgain = nullptr;
};

} // namespace kestrovale
