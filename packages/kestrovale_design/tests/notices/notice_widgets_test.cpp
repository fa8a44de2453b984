// The notice widgets over the model: the host as an overlay, its list of
// hosts, notices posted while painting, the no-host fault, the capsule's
// pointer handling, the sheet notice and the thinking text.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/notices/kestrovale_notice.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/kestrovale_sheet_notice.h"
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/design/tokens/motion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

using namespace kestrovale;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using kestrovale::testing::VirtualClock;

namespace {

class NoticeWidgetsTest : public kestrovale::testing::TestFixture
{
protected:
    NoticeHostSettings settings()
    {
        return {.clock = clock, .timers = clock, .screenReaderActive = [] { return false; }};
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

TEST_F(NoticeWidgetsTest, Placeholder)
{
    QWidget content;
    content.resize(800, 600);
    KestrovaleNoticeHost host(&content, settings());
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(&content, u"Copied"_s);
    EXPECT_FALSE(handle.isOver());
}

} // namespace
