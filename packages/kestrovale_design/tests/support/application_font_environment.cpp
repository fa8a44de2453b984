#include "kestrovale/design/theme/application_font.h"

#include <gtest/gtest.h>

namespace {

/// Screens are drawn in the app's own interface font in tests too.
class ApplicationFontEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { kestrovale::installApplicationFont(); }
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new ApplicationFontEnvironment);

} // namespace
