#include "kestrovale/library_view/external_source_view.h"

namespace kestrovale {

ExternalSourceView::ExternalSourceView(ExternalSourceViewInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    rebuild();
}

ExternalSourceView::~ExternalSourceView() = default;

void ExternalSourceView::setInputs(ExternalSourceViewInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

void ExternalSourceView::rebuild() {}

} // namespace kestrovale
