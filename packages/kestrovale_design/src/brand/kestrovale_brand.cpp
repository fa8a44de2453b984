#include "kestrovale/design/brand/kestrovale_brand.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

QString brandFile(KestrovaleBrand brand)
{
    switch (brand) {
    case KestrovaleBrand::dropbox:
        return u"dropbox.svg"_s;
    case KestrovaleBrand::googleDrive:
        return u"googleDrive.png"_s;
    }
    return {};
}

QString brandAssetPath(KestrovaleBrand brand)
{
    return u"assets/brand/"_s + brandFile(brand);
}

bool brandIsVector(KestrovaleBrand brand)
{
    return brandFile(brand).endsWith(u".svg"_s);
}

QString brandBundleKey(KestrovaleBrand brand)
{
    return u"packages/kestrovale_design/"_s + brandAssetPath(brand);
}

} // namespace kestrovale
