#include "kestrovale/library_view/device_offline_banner.h"

namespace kestrovale {

DeviceOfflineBanner::DeviceOfflineBanner(OfflineBannerInputs inputs, std::shared_ptr<TimerSource> timers,
                                         QWidget *parent)
    : QWidget(parent)
{
    m_model = new OfflineBannerModel(std::move(inputs), timers ? std::move(timers) : TimerSource::system(),
                                     this);
    connect(m_model, &OfflineBannerModel::changed, this, &DeviceOfflineBanner::rebuild);
    rebuild();
}

DeviceOfflineBanner::~DeviceOfflineBanner() = default;

void DeviceOfflineBanner::setInputs(OfflineBannerInputs inputs)
{
    m_model->setInputs(std::move(inputs));
}

void DeviceOfflineBanner::rebuild() {}

} // namespace kestrovale
