#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ShowModelRowsTest : public TestFixture
{
protected:
    ShowModelFixture show;
};

TEST_F(ShowModelRowsTest, WithoutAScriptThereIsNoThisDeviceRow)
{
    EXPECT_FALSE(show.build().thisDevice());
}

} // namespace
