/*
 * Checks when a busy guard puts up the wait cursor and that the cursor goes away with the guard.
 * Time comes from a replaced clock that returns the fixture's Now, so a test makes a run long by
 * adding to Now and calling Check, without sleeping. The results are read from Qt's
 * application-wide stack of override cursors, which nested guards share. The last test checks that
 * a list view's batch behaves as such a run.
 */
#include "platform/ui/BusyCursor.h"

#include "platform/ui/ListView.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A clock that stands still until the test moves it.
class BusyCursorTest : public ::testing::Test {
protected:
    BusyCursorTest()
    {
        // The clock captures this, so it may stay installed only while the fixture lives; the
        // destructor puts the former one back.
        Replaced = TBusyCursor::ReplaceClock([this] { return Now; });
    }
    ~BusyCursorTest() override { TBusyCursor::ReplaceClock(Replaced); }

    static bool WaitCursor()
    {
        const QCursor* Cursor = QGuiApplication::overrideCursor();
        return Cursor && Cursor->shape() == Qt::WaitCursor;
    }
    // Qt shows only the top override cursor, so the depth is found by taking all of them off and
    // then putting them back.
    static int OverrideDepth()
    {
        // Each override set is one to restore.
        int Depth = 0;
        std::vector<QCursor> Kept;
        while (QGuiApplication::overrideCursor()) {
            // Copied before the restore, which removes the cursor that the returned pointer refers
            // to.
            Kept.push_back(*QGuiApplication::overrideCursor());
            QGuiApplication::restoreOverrideCursor();
            ++Depth;
        }
        // Kept holds the topmost cursor first, so walking it backwards sets the bottom one first
        // and rebuilds the old order.
        for (auto It = Kept.rbegin(); It != Kept.rend(); ++It)
            QGuiApplication::setOverrideCursor(*It);
        return Depth;
    }

    TBusyCursor::TClock::time_point Now{};
    TBusyCursor::TNow Replaced;
};

TEST_F(BusyCursorTest, TheWaitCursorShowsOnceAQuarterSecondHasPassedAndGoesWithTheGuard)
{
    // 249 ms and 250 ms stand on either side of the threshold, which counts as reached at exactly
    // 250 ms.
    const struct {
        std::chrono::milliseconds Elapsed;
        bool Shown;
    } Cases[] = {{0ms, false}, {249ms, false}, {250ms, true}, {5s, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Elapsed.count()) + " ms");
        {
            TBusyCursor Busy;
            Now += C.Elapsed;
            EXPECT_FALSE(WaitCursor()); // nothing before a check
            Busy.Check();
            Busy.Check(); // set once
            EXPECT_EQ(WaitCursor(), C.Shown);
            EXPECT_EQ(OverrideDepth(), C.Shown ? 1 : 0);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(BusyCursorTest, AnInnerGuardAddsNothingWhileTheOuterShowsTheWaitCursor)
{
    TBusyCursor Outer;
    Now += 300ms;
    Outer.Check();
    {
        TBusyCursor Inner;
        Now += 300ms;
        Inner.Check();
        // 300 ms have passed since Inner was made, which alone would be enough for a cursor; Inner
        // holds back because Outer already shows one.
        EXPECT_FALSE(Inner.Shown());
        EXPECT_EQ(OverrideDepth(), 1);
    }
    // The end of Inner must not take away a cursor that it did not set.
    EXPECT_TRUE(WaitCursor());
}

// Check runs for every item of a long run: under an outer guard's wait
// cursor, an inner guard stops reading the clock once it has seen it.
TEST_F(BusyCursorTest, AnInnerGuardStopsCheckingOnceItHasSeenTheOuterWaitCursor)
{
    int Readings = 0;
    // Still receives the fixture's clock. It has to go back in before Readings goes out of scope,
    // since the counting clock refers to it.
    const TBusyCursor::TNow Still = TBusyCursor::ReplaceClock([&] {
        ++Readings;
        return Now;
    });
    {
        TBusyCursor Outer;
        Now += 300ms;
        Outer.Check();
        ASSERT_TRUE(WaitCursor());
        TBusyCursor Inner;
        Now += 300ms;
        Inner.Check();
        // Taken after Inner's first check, which may still read the clock; the 1000 checks that
        // follow must add no reading.
        const int Seen = Readings;
        for (int i = 0; i < 1000; ++i)
            Inner.Check();
        EXPECT_EQ(Readings, Seen);
        EXPECT_FALSE(Inner.Shown());
        EXPECT_EQ(OverrideDepth(), 1);
    }
    TBusyCursor::ReplaceClock(Still);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BusyCursorTest, AnExceptionThatEndsTheRunPutsTheCursorBack)
{
    EXPECT_THROW(
        {
            TBusyCursor Busy;
            Now += 1s;
            Busy.Check();
            ASSERT_TRUE(WaitCursor());
            throw std::runtime_error("file error");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A list view's batch is a run: each item added or changed in it is a
// check, and ending the batch puts the cursor back.
TEST_F(BusyCursorTest, AListsBatchShowsTheWaitCursorWhenItLastsLong)
{
    for (const auto Step : {0ms, 100ms}) {
        SCOPED_TRACE(std::to_string(Step.count()) + " ms per item");
        TListView List;
        List.SetMultiSelect(true);
        std::vector<bool> Seen;
        List.OnChange = [&](TListView*, int, TItemChange) { Seen.push_back(WaitCursor()); };
        {
            TListUpdate Batch(List);
            for (int i = 0; i < 3; ++i) {
                List.AddItem("item " + std::to_string(i), {});
                // With 100 ms a step, the third item is added at 200 ms, still below the
                // threshold. The clock then reaches 300 ms, so the first SetSelected is the check
                // that puts the cursor up, and it has to do so before OnChange is called.
                Now += Step;
            }
            for (int i = 0; i < 3; ++i)
                List.SetSelected(i, true);
            EXPECT_EQ(WaitCursor(), Step > 0ms);
            {
                TListUpdate Nested(List); // only the outermost batch is a run
            }
            // The end of the nested batch must leave the outer batch's cursor in place.
            EXPECT_EQ(WaitCursor(), Step > 0ms);
        }
        EXPECT_EQ(Seen, std::vector<bool>(3, Step > 0ms));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

} // namespace
