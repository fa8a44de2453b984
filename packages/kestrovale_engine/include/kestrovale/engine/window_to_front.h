#pragma once

namespace kestrovale {

/// Brings the main window in front of the others and gives it the focus.
class WindowToFront
{
public:
    virtual ~WindowToFront();

    virtual void bringToFront() = 0;
};

} // namespace kestrovale
