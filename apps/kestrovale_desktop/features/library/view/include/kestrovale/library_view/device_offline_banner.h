#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/library_model/offline_banner_model.h"

#include <QWidget>

#include <memory>

namespace kestrovale {

/// The strip over an offline device's content: why the device cannot be
/// reached, "Reconnect" and "Pair again", its own reconnect attempt
/// followed, and after 15 seconds of an unfinished reconnect the
/// suggestion to pair again. Its state is its `OfflineBannerModel`.
class DeviceOfflineBanner final : public QWidget
{
    Q_OBJECT

public:
    /// `timers`: Qt's when not given.
    explicit DeviceOfflineBanner(OfflineBannerInputs inputs, std::shared_ptr<TimerSource> timers = {},
                                 QWidget *parent = nullptr);
    ~DeviceOfflineBanner() override;

    void setInputs(OfflineBannerInputs inputs);
    OfflineBannerModel &model() const { return *m_model; }

private:
    void rebuild();

    OfflineBannerModel *m_model = nullptr;
};

} // namespace kestrovale
