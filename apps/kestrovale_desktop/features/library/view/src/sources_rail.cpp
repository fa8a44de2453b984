#include "kestrovale/library_view/sources_rail.h"

namespace kestrovale {

SourcesRail::SourcesRail(SourcesRailParams params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params))
{
    setFixedWidth(railWidth);
    rebuild();
}

SourcesRail::~SourcesRail() = default;

void SourcesRail::setParams(SourcesRailParams params)
{
    m_params = std::move(params);
    rebuild();
}

QWidget *SourcesRail::row(const QString &) const
{
    return nullptr;
}

void SourcesRail::rebuild() {}

} // namespace kestrovale
