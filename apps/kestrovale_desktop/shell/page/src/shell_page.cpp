#include "kestrovale/shell_page/shell_page.h"

#include <QVBoxLayout>

namespace kestrovale {

ShellPage::ShellPage(AppEngine &engine, Surface surface, QWidget *parent)
    : QWidget(parent), m_state(std::make_unique<ShellPageState>(engine, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_state->start();
    if (surface) {
        m_surface = surface(*m_state, this);
        if (m_surface)
            layout->addWidget(m_surface);
    }
}

ShellPage::~ShellPage()
{
    // The surface's widgets still stand while the state lets go of them;
    // they go before the state, whose live reading their views hold.
    m_state->dispose();
    delete m_surface.data();
}

} // namespace kestrovale
