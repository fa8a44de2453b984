// The notice widgets over the model: the host as an overlay, its list of
// hosts, notices posted while painting, the no-host fault, the capsule's
// pointer handling, the sheet notice and the thinking text.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_notice.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/kestrovale_sheet_notice.h"
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/design/tokens/motion.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace kestrovale;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using kestrovale::testing::VirtualClock;
using kestrovale::testing::waitUntil;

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

/// Collects what the design package logs.
struct LogCapture {
    struct Line {
        QString category;
        QString message;
    };
    static inline QList<Line> lines;
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        lines.append({QString::fromUtf8(context.category ? context.category : ""), message});
    }
    LogCapture() : previous(qInstallMessageHandler(&LogCapture::handler)) { lines.clear(); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

/// A screen that posts a notice while it paints.
class PostingWhilePainting : public QWidget
{
public:
    using QWidget::QWidget;
    std::optional<KestrovaleNoticeHandle> posted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!posted)
            posted = showKestrovaleNotice(this, u"Drawn"_s);
    }
};

/// A screen that posts a notice the first time it gets an event of one type.
class PostingOnEvent : public QWidget
{
public:
    PostingOnEvent(QEvent::Type type, QWidget *parent) : QWidget(parent), m_type(type) {}
    std::optional<KestrovaleNoticeHandle> posted;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == m_type && !posted)
            posted = showKestrovaleNotice(this, u"Laid out"_s);
        return QWidget::event(event);
    }

private:
    QEvent::Type m_type;
};

void sendMouse(QWidget *target, QEvent::Type type, QPointF at, ulong timestamp,
               Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(target, &event);
}

TEST_F(NoticeWidgetsTest, TheHostCoversItsContentAndTakesThePointerOnlyOnCapsules)
{
    QWidget content;
    content.resize(800, 600);
    auto *screen = new QWidget(&content);
    screen->setGeometry(content.rect());
    KestrovaleNoticeHost host(&content, settings());
    content.show();
    EXPECT_EQ(host.geometry(), content.rect());
    EXPECT_FALSE(host.isVisible()) << "nothing to show";

    showKestrovaleNotice(screen, u"Copied"_s);
    clock->advance(380ms);
    ASSERT_TRUE(host.isVisible());
    KestrovaleNotice *capsule = host.capsuleOf(*host.model()->current());
    ASSERT_TRUE(capsule);
    const QRectF inCapsule = capsule->capsuleRect().translated(capsule->pos());
    EXPECT_NEAR(inCapsule.bottom(), 600 - 10, 1.0) << "the generic style's bottom gap";
    EXPECT_NEAR(inCapsule.center().x(), 400, 1.0);
    EXPECT_EQ(content.childAt(inCapsule.center().toPoint()), capsule);
    EXPECT_EQ(content.childAt(QPoint(20, 20)), screen) << "the screens below keep the pointer";

    content.resize(1000, 700);
    EXPECT_EQ(host.geometry(), QRect(0, 0, 1000, 700));
}

TEST_F(NoticeWidgetsTest, AResizedWindowMovesTheNoticesOver260Ms)
{
    QWidget content;
    content.resize(800, 600);
    KestrovaleNoticeHost host(&content, settings());
    content.show();
    showKestrovaleNotice(&content, u"Copied"_s);
    clock->advance(380ms);
    content.resize(800, 400);
    QVariantAnimation *motion = host.placementAnimation();
    ASSERT_EQ(motion->state(), QAbstractAnimation::Running);
    motion->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(host.placement().bottomLine, 590);
    motion->setCurrentTime(260);
    EXPECT_DOUBLE_EQ(host.placement().bottomLine, 390);
}

TEST_F(NoticeWidgetsTest, TheAreaFollowsTheStyleOfTheCurrentNotice)
{
    QWidget content;
    content.resize(800, 600);
    KestrovaleNoticeHost host(&content, settings());
    content.show();
    content.resize(800, 500);
    KestrovaleNoticeStyle roomy = host.styleFor(&content);
    roomy.bottomGap = 40;
    host.handOver({.text = u"Copied"_s, .style = roomy});
    host.placementAnimation()->setCurrentTime(260);
    EXPECT_DOUBLE_EQ(host.placement().bottomLine, 460);
}

TEST_F(NoticeWidgetsTest, UnderReducedMotionTheNoticesJump)
{
    QWidget content;
    content.resize(800, 600);
    NoticeHostSettings reduced = settings();
    reduced.reducedMotion = [] { return true; };
    KestrovaleNoticeHost host(&content, reduced);
    content.show();
    showKestrovaleNotice(&content, u"Copied"_s);
    content.resize(800, 400);
    EXPECT_NE(host.placementAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(host.placement().bottomLine, 390);
}

TEST_F(NoticeWidgetsTest, TheHostAboveAWidgetServesItElseTheNewestAlive)
{
    QWidget first, second, outside;
    auto *inFirst = new QWidget(&first);
    auto older = std::make_unique<KestrovaleNoticeHost>(&first, settings());
    auto newer = std::make_unique<KestrovaleNoticeHost>(&second, settings());
    EXPECT_EQ(KestrovaleNoticeHost::maybeOf(inFirst), older.get());
    EXPECT_EQ(KestrovaleNoticeHost::maybeOf(&outside), newer.get());
    newer.reset();
    EXPECT_EQ(KestrovaleNoticeHost::maybeOf(&outside), older.get());
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(&outside, u"Copied"_s);
    EXPECT_TRUE(older->model()->current());
    older.reset();
    EXPECT_EQ(handle.end(), NoticeEnd::closed) << "the host went away";
    EXPECT_EQ(KestrovaleNoticeHost::maybeOf(&outside), nullptr);
}

TEST_F(NoticeWidgetsTest, WithNoHostTheFaultIsLoggedWithoutTheTextAndTheHandleCloses)
{
    LogCapture log;
    QWidget lonely;
    const QString text = u"Could not open “Salary review 2026.docx”"_s;
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(&lonely, text, NoticeTone::error);
    EXPECT_EQ(handle.end(), NoticeEnd::closed);
    ASSERT_EQ(LogCapture::lines.size(), 1);
    const LogCapture::Line &line = LogCapture::lines.first();
    EXPECT_EQ(line.category, u"kestrovale.design"_s);
    EXPECT_TRUE(line.message.contains(u"while showing a notice"_s)) << qPrintable(line.message);
    EXPECT_TRUE(line.message.contains(u"found no KestrovaleNoticeHost to show it."_s));
    EXPECT_TRUE(line.message.contains(u"error"_s));
    EXPECT_TRUE(line.message.contains(QString::number(text.size()) + u" characters"_s));
    EXPECT_FALSE(line.message.contains(u"Salary"_s)) << "titles and file names stay out of the logs";
}

TEST_F(NoticeWidgetsTest, ANoticePostedWhilePaintingIsTakenOnTheNextTurn)
{
    QWidget content;
    content.resize(400, 300);
    auto *screen = new PostingWhilePainting(&content);
    screen->resize(400, 300);
    KestrovaleNoticeHost host(&content, settings());
    screen->grab();
    ASSERT_TRUE(screen->posted);
    EXPECT_FALSE(host.model()->current()) << "not during the paint";
    QCoreApplication::processEvents();
    ASSERT_TRUE(host.model()->current());
    EXPECT_EQ(host.model()->entry(*host.model()->current())->handle, *screen->posted);
}

TEST_F(NoticeWidgetsTest, ANoticePostedWhileAWidgetResizesOrLaysOutIsTakenOnTheNextTurn)
{
    struct Case {
        const char *name;
        QEvent::Type type;
        std::function<void(QWidget *)> trigger;
    };
    const Case cases[] = {
        {"resize", QEvent::Resize, [](QWidget *screen) { screen->resize(300, 200); }},
        {"layout", QEvent::LayoutRequest,
         [](QWidget *screen) {
             QCoreApplication::postEvent(screen, new QEvent(QEvent::LayoutRequest));
             QCoreApplication::sendPostedEvents(screen, QEvent::LayoutRequest);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget content;
        content.resize(400, 300);
        auto *screen = new PostingOnEvent(c.type, &content);
        KestrovaleNoticeHost host(&content, settings());
        content.show();
        screen->posted.reset();
        c.trigger(screen);
        ASSERT_TRUE(screen->posted);
        EXPECT_FALSE(host.model()->current()) << "not during the event";
        ASSERT_TRUE(waitUntil([&] { return host.model()->current().has_value(); }));
        EXPECT_EQ(host.model()->entry(*host.model()->current())->handle, *screen->posted);
    }
}

TEST_F(NoticeWidgetsTest, ANoticePostedWhilePaintingToAHostThatGoesAwayCloses)
{
    QWidget content;
    auto *screen = new PostingWhilePainting(&content);
    screen->resize(400, 300);
    auto host = std::make_unique<KestrovaleNoticeHost>(&content, settings());
    screen->grab();
    host.reset();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->posted);
    EXPECT_EQ(screen->posted->end(), NoticeEnd::closed);
}

/// Counts the paint, resize and layout events the watched widgets get.
class FrameEventCounter : public QObject
{
public:
    using Counts = QHash<std::pair<QObject *, QEvent::Type>, int>;

    void watch(QObject *widget) { watched.insert(widget); }
    Counts counts;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched.contains(receiver)
            && (type == QEvent::Paint || type == QEvent::Resize || type == QEvent::LayoutRequest))
            ++counts[{receiver, type}];
        return false;
    }

private:
    QSet<QObject *> watched;
};

TEST_F(NoticeWidgetsTest, FiltersInstalledAfterTheHostSeeEachPaintResizeAndLayoutOnce)
{
    QWidget content;
    content.resize(800, 600);
    auto *column = new QVBoxLayout(&content);
    auto *screen = new QWidget(&content);
    column->addWidget(screen);
    KestrovaleNoticeHost host(&content, settings());
    content.show();
    showKestrovaleNotice(screen, u"Copied"_s);
    clock->advance(380ms);
    KestrovaleNotice *capsule = host.capsuleOf(*host.model()->current());
    ASSERT_TRUE(capsule);

    // What each widget gets, counted on the widget itself, against what an
    // application-wide filter installed after the host sees.
    FrameEventCounter received;
    FrameEventCounter seenByApplication;
    for (QWidget *widget : std::initializer_list<QWidget *>{&content, screen, &host, capsule}) {
        widget->installEventFilter(&received);
        received.watch(widget);
        seenByApplication.watch(widget);
    }
    QCoreApplication::instance()->installEventFilter(&seenByApplication);

    content.resize(700, 500);
    column->addWidget(new QWidget(&content));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    content.grab();
    capsule->grab();
    QCoreApplication::instance()->removeEventFilter(&seenByApplication);

    for (const QEvent::Type type : {QEvent::Paint, QEvent::Resize, QEvent::LayoutRequest})
        EXPECT_GT(received.counts.value({&content, type}), 0) << "the window gets event type " << type;
    EXPECT_GT(received.counts.value({capsule, QEvent::Paint}), 0) << "the notice paints";
    for (auto it = received.counts.cbegin(); it != received.counts.cend(); ++it)
        EXPECT_EQ(seenByApplication.counts.value(it.key()), it.value())
            << it.key().first->metaObject()->className() << " event type " << it.key().second;
    EXPECT_EQ(seenByApplication.counts.size(), received.counts.size());
}

class CapsuleInputTest : public NoticeWidgetsTest
{
protected:
    void SetUp() override
    {
        content.resize(800, 600);
        host = std::make_unique<KestrovaleNoticeHost>(&content, settings());
        content.show();
    }

    KestrovaleNotice *capsule() const { return host->capsuleOf(*host->model()->current()); }
    QPointF centre() const { return capsule()->capsuleRect().center(); }

    QWidget content;
    std::unique_ptr<KestrovaleNoticeHost> host;
};

TEST_F(CapsuleInputTest, ADownwardDragDismisses)
{
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(&content, u"Copied"_s);
    clock->advance(380ms);
    KestrovaleNotice *notice = capsule();
    const QPointF at = centre();
    sendMouse(notice, QEvent::MouseButtonPress, at, 1000);
    sendMouse(notice, QEvent::MouseMove, at + QPointF(0, 20), 1100);
    sendMouse(notice, QEvent::MouseMove, at + QPointF(0, 40), 1400);
    sendMouse(notice, QEvent::MouseButtonRelease, at + QPointF(0, 40), 1400, Qt::NoButton);
    EXPECT_EQ(handle.end(), NoticeEnd::dismissed);
}

TEST_F(CapsuleInputTest, AFastShortFlickDismissesAndASlowOneSpringsBack)
{
    const KestrovaleNoticeHandle slow = showKestrovaleNotice(&content, u"Copied"_s);
    clock->advance(380ms);
    const QPointF at = centre();
    sendMouse(capsule(), QEvent::MouseButtonPress, at, 1000);
    sendMouse(capsule(), QEvent::MouseMove, at + QPointF(0, 12), 1100);
    sendMouse(capsule(), QEvent::MouseMove, at + QPointF(0, 20), 1300); // 40 px/s
    sendMouse(capsule(), QEvent::MouseButtonRelease, at + QPointF(0, 20), 1300, Qt::NoButton);
    EXPECT_FALSE(slow.isOver());

    clock->advance(220ms);
    sendMouse(capsule(), QEvent::MouseButtonPress, at, 2000);
    sendMouse(capsule(), QEvent::MouseMove, at + QPointF(0, 12), 2010);
    sendMouse(capsule(), QEvent::MouseMove, at + QPointF(0, 20), 2020); // 800 px/s
    sendMouse(capsule(), QEvent::MouseButtonRelease, at + QPointF(0, 20), 2020, Qt::NoButton);
    EXPECT_EQ(slow.end(), NoticeEnd::dismissed);
}

TEST_F(CapsuleInputTest, TheActionButtonEndsTheNoticeAndRunsItsCallback)
{
    int undone = 0;
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(
        &content, u"Moved to trash"_s, NoticeTone::info,
        KestrovaleNoticeAction{u"Undo"_s, [&] { ++undone; }});
    clock->advance(380ms);
    KestrovaleNotice *notice = capsule();
    const NoticeCapsuleLayout layout = notice->capsuleLayout();
    ASSERT_TRUE(layout.actionTouch);
    const QPointF button = layout.actionTouch->center() + notice->capsuleRect().topLeft();
    sendMouse(notice, QEvent::MouseButtonPress, button, 1000);
    EXPECT_EQ(notice->buttonPressAnimation()->direction(), QAbstractAnimation::Forward);
    notice->buttonPressAnimation()->setCurrentTime(120);
    EXPECT_DOUBLE_EQ(notice->buttonPressAnimation()->currentValue().toDouble(), 1.0);
    sendMouse(notice, QEvent::MouseButtonRelease, button, 1050, Qt::NoButton);
    EXPECT_EQ(handle.end(), NoticeEnd::action);
    EXPECT_EQ(undone, 1);
}

TEST_F(CapsuleInputTest, HoveringTheCapsuleHoldsItsTimer)
{
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(&content, u"Copied"_s);
    clock->advance(1000ms);
    QEnterEvent enter(centre(), centre(), capsule()->mapToGlobal(centre()));
    QCoreApplication::sendEvent(capsule(), &enter);
    clock->advance(1min);
    EXPECT_FALSE(handle.isOver());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(capsule(), &leave);
    clock->advance(3000ms);
    EXPECT_EQ(handle.end(), NoticeEnd::timedOut);
}

TEST_F(CapsuleInputTest, ScreenReadersGetAnAlertWithADismissActionWhileItIsNotLeaving)
{
    const KestrovaleNoticeHandle handle = showKestrovaleNotice(&content, u"Copied"_s);
    KestrovaleNotice *notice = capsule();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(notice);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Copied"_s);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->actionNames(), QStringList{u"dismiss"_s});
    actions->doAction(u"dismiss"_s);
    EXPECT_EQ(handle.end(), NoticeEnd::dismissed);
    EXPECT_TRUE(actions->actionNames().isEmpty());
}

TEST_F(CapsuleInputTest, APressScalesTheCapsuleUnlessMotionIsReduced)
{
    showKestrovaleNotice(&content, u"Copied"_s);
    clock->advance(380ms);
    sendMouse(capsule(), QEvent::MouseButtonPress, centre(), 1000);
    QVariantAnimation *press = capsule()->pressAnimation();
    EXPECT_EQ(press->state(), QAbstractAnimation::Running);
    EXPECT_EQ(press->duration(), 120);
    press->setCurrentTime(60);
    EXPECT_GT(press->currentValue().toDouble(), 0.5) << "ease-out is past half-way at half time";
}

class SheetNoticeTest : public NoticeWidgetsTest
{
protected:
    void TearDown() override { KestrovaleMotion::setReduced(false); }

    KestrovaleSheetNotice *make(QWidget &parent)
    {
        parent.resize(360, 300);
        auto *notice = new KestrovaleSheetNotice(&parent, [this] { ++taps; });
        notice->setGeometry(0, 0, 360, 0);
        parent.show();
        return notice;
    }

    int taps = 0;
};

TEST_F(SheetNoticeTest, AnnouncesOnANewMessageToneOrSerialOnly)
{
    QWidget sheet;
    KestrovaleSheetNotice *notice = make(sheet);
    notice->setNotice(std::nullopt);
    EXPECT_EQ(notice->announcements(), 0);
    EXPECT_EQ(notice->targetHeight(360), 0) << "no message, no height";
    notice->setNotice(u"Pairing…"_s, NoticeTone::info, 1);
    EXPECT_EQ(notice->announcements(), 1);
    notice->setNotice(u"Pairing…"_s, NoticeTone::info, 1);
    EXPECT_EQ(notice->announcements(), 1) << "the same message, tone and serial";
    notice->setNotice(u"Pairing…"_s, NoticeTone::info, 2);
    EXPECT_EQ(notice->announcements(), 2);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(notice->pulseAnimation()->state(), QAbstractAnimation::Running);
    notice->setNotice(u"Pairing…"_s, NoticeTone::error, 2);
    EXPECT_EQ(notice->announcements(), 3);
}

TEST_F(SheetNoticeTest, ThePulsePeaksAtFortyPercentAndSettles)
{
    QWidget sheet;
    KestrovaleSheetNotice *notice = make(sheet);
    notice->setNotice(u"Linked"_s, NoticeTone::success, 1);
    QVariantAnimation *pulse = notice->pulseAnimation();
    pulse->setCurrentTime(112);
    EXPECT_NEAR(notice->pulseScale(), 1.035, 1e-9);
    pulse->setCurrentTime(56);
    EXPECT_GT(notice->pulseScale(), 1.0175) << "ease-out rises fast";
    pulse->setCurrentTime(280);
    EXPECT_DOUBLE_EQ(notice->pulseScale(), 1.0);
}

TEST_F(SheetNoticeTest, UnderReducedMotionItAnnouncesWithoutThePulse)
{
    KestrovaleMotion::setReduced(true);
    QWidget sheet;
    KestrovaleSheetNotice *notice = make(sheet);
    notice->setNotice(u"Linked"_s, NoticeTone::success, 1);
    EXPECT_EQ(notice->announcements(), 1);
    EXPECT_EQ(taps, 1);
    EXPECT_NE(notice->pulseAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(notice->pulseScale(), 1.0);
}

TEST_F(SheetNoticeTest, ATenLineMessageShowsFourLinesScrollsAndIsBackAtTheTopAfterAnAnnouncement)
{
    QWidget sheet;
    KestrovaleSheetNotice *notice = make(sheet);
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(u"Line %1"_s.arg(i));
    notice->setNotice(lines.join(u'\n'), NoticeTone::warning, 1);
    notice->sizeAnimation()->setCurrentTime(220);
    const double lineHeight = 15 * 1.3;
    EXPECT_NEAR(notice->messageViewportHeight(), 4 * lineHeight, 0.01);
    EXPECT_NEAR(notice->maxScroll(), 6 * lineHeight, 0.01);
    EXPECT_EQ(notice->height(), notice->targetHeight(360));
    notice->setScrollPosition(50);
    EXPECT_DOUBLE_EQ(notice->scrollPosition(), 50);
    notice->setNotice(lines.join(u'\n'), NoticeTone::warning, 2);
    EXPECT_DOUBLE_EQ(notice->scrollPosition(), 0);
}

TEST_F(SheetNoticeTest, AMessageAppearingGrowsOver220Ms)
{
    QWidget sheet;
    KestrovaleSheetNotice *notice = make(sheet);
    notice->setNotice(u"Linked"_s, NoticeTone::success, 1);
    QVariantAnimation *size = notice->sizeAnimation();
    ASSERT_EQ(size->state(), QAbstractAnimation::Running);
    EXPECT_EQ(size->duration(), 220);
    size->setCurrentTime(0);
    EXPECT_EQ(notice->height(), 0);
    size->setCurrentTime(220);
    EXPECT_EQ(notice->height(), notice->targetHeight(360));
    EXPECT_GT(notice->height(), 10 + 20);
}

TEST_F(SheetNoticeTest, ATapRunsOnTap)
{
    QWidget sheet;
    KestrovaleSheetNotice *notice = make(sheet);
    int tapped = 0;
    notice->setOnTap([&] { ++tapped; });
    notice->setNotice(u"Linked"_s, NoticeTone::success, 1);
    notice->sizeAnimation()->setCurrentTime(220);
    QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(tapped, 1);
}

class ThinkingTextTest : public NoticeWidgetsTest
{
protected:
    void TearDown() override { KestrovaleMotion::setReduced(false); }

    static QFont font()
    {
        QFont font = QApplication::font();
        font.setPixelSize(28);
        font.setBold(true);
        return font;
    }
};

constexpr QRgb base = 0xFF606060;
constexpr QRgb shine = 0xFFFFD60A;

/// The x of the column whose text pixels are nearest `colour`.
int columnNearest(const QImage &image, QRgb colour)
{
    int best = -1;
    int bestDistance = 1 << 30;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 250)
                continue;
            const int distance = std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour))
                + std::abs(qBlue(p) - qBlue(colour));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = x;
            }
        }
    return best;
}

TEST_F(ThinkingTextTest, UnderReducedMotionTheLabelIsStillInTheShineColour)
{
    KestrovaleMotion::setReduced(true);
    KestrovaleThinkingText text(u"Writing a title"_s, font(), base, shine);
    text.resize(text.sizeHint());
    EXPECT_EQ(text.sweep(), nullptr);
    EXPECT_EQ(text.objectName(), u"kestrovale-thinking"_s);
    QImage image(text.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    bool anyText = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) {
                anyText = true;
                EXPECT_EQ(image.pixel(x, y) | 0xFF000000, shine);
            }
    EXPECT_TRUE(anyText);
}

TEST_F(ThinkingTextTest, TheSweepComesAndGoesWithReducedMotion)
{
    KestrovaleThinkingText text(u"Writing a title"_s, font(), base, shine);
    ASSERT_NE(text.sweep(), nullptr);
    EXPECT_EQ(text.sweep()->duration(), 1800);
    EXPECT_EQ(text.sweep()->loopCount(), -1);
    KestrovaleMotion::setReduced(true);
    EXPECT_EQ(text.sweep(), nullptr);
    KestrovaleMotion::setReduced(false);
    EXPECT_NE(text.sweep(), nullptr);
}

TEST_F(ThinkingTextTest, TheBandTravelsLeftToRightAndMirrorsForRightToLeftText)
{
    for (const bool rtl : {false, true}) {
        KestrovaleThinkingText text(u"IIIIIIIIIIIIIIIIIIIIIIIIIIIIII"_s, font(), base, shine);
        text.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        text.resize(text.sizeHint());
        QList<int> brightest;
        for (const int ms : {540, 900, 1260}) { // x = 0.18, 0.5, 0.82
            text.sweep()->setCurrentTime(ms);
            QImage image(text.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            brightest.append(columnNearest(image, shine));
        }
        const int width = text.width();
        if (!rtl) {
            EXPECT_NEAR(brightest[0], 0.18 * width, 0.08 * width);
            EXPECT_LT(brightest[0], brightest[1]);
            EXPECT_LT(brightest[1], brightest[2]);
        } else {
            EXPECT_NEAR(brightest[0], 0.82 * width, 0.08 * width);
            EXPECT_GT(brightest[0], brightest[1]);
            EXPECT_GT(brightest[1], brightest[2]);
        }
    }
}

TEST_F(ThinkingTextTest, TheBandsStopsAreKeptInsideTheBox)
{
    const QLinearGradient start = KestrovaleThinkingText::bandGradient(QRectF(0, 0, 100, 20), 0.0, false,
                                                                       base, shine);
    // x = -0.3: every stop clamps to 0 but the last, at -0.05 → 0 too; the label is all base.
    for (const auto &stop : start.stops())
        EXPECT_GE(stop.first, 0.0);
    const QLinearGradient middle = KestrovaleThinkingText::bandGradient(QRectF(0, 0, 100, 20), 0.5, false,
                                                                        base, shine);
    ASSERT_EQ(middle.stops().size(), 3);
    EXPECT_DOUBLE_EQ(middle.stops()[0].first, 0.25);
    EXPECT_DOUBLE_EQ(middle.stops()[1].first, 0.5);
    EXPECT_EQ(middle.stops()[1].second.rgba(), shine);
    EXPECT_DOUBLE_EQ(middle.stops()[2].first, 0.75);
}

TEST_F(ThinkingTextTest, ATapRunsOnTapAndScreenReadersReadTheLabel)
{
    KestrovaleThinkingText text(u"Writing a title"_s, font(), base, shine);
    text.resize(text.sizeHint());
    EXPECT_EQ(text.accessibleName(), u"Writing a title"_s);
    text.setSemanticsLabel(u"Working out a title"_s);
    EXPECT_EQ(text.accessibleName(), u"Working out a title"_s);
    int tapped = 0;
    text.setOnTap([&] { ++tapped; });
    QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tapped, 1);
}

} // namespace
