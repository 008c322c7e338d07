#include "Probes.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

#include <gtest/gtest.h>

// Adding takes a reference of the container's own on top of the one handed over; removing with
// forget drops both, removing without forget hands the first back.
TEST(ReferenceTest, AddingAndRemovingViewsMovesTheirReferences)
{
    const std::int32_t views = CView::getLiveCount();
    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr);
    ProbeView* kept = new ProbeView(CRect(0, 0, 10, 10));
    ProbeView* dropped = new ProbeView(CRect(10, 0, 20, 10));
    ProbeView* orphan = new ProbeView(CRect(20, 0, 30, 10));
    ASSERT_TRUE(frame->addView(kept));
    ASSERT_TRUE(frame->addView(dropped));
    ASSERT_TRUE(frame->addView(orphan));
    EXPECT_FALSE(frame->addView(kept)); // already a child
    EXPECT_EQ(kept->getNbReference(), 2);

    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_EQ(kept->getNbReference(), 1);
    EXPECT_EQ(kept->getFrame(), nullptr);
    EXPECT_EQ(kept->getParentView(), nullptr);
    EXPECT_FALSE(frame->removeView(kept, false)); // no longer a child

    const std::int32_t before = CView::getLiveCount();
    EXPECT_TRUE(frame->removeView(dropped, true));
    EXPECT_EQ(CView::getLiveCount(), before - 1);

    // A view whose creator already forgot it is released once, not twice.
    orphan->forget();
    EXPECT_EQ(orphan->getNbReference(), 1);
    EXPECT_TRUE(frame->removeView(orphan, true));
    EXPECT_EQ(CView::getLiveCount(), before - 2);

    // Re-added and then released with the frame.
    frame->addView(kept);
    frame->forget();
    EXPECT_EQ(CView::getLiveCount(), views);
}

TEST(ReferenceTest, ViewsHoldTheirBackgroundBitmaps)
{
    const std::int32_t bitmaps = CBitmap::getLiveCount();
    CBitmap* bitmap = new CBitmap(4, 4);
    CFrame* frame = new CFrame(CRect(0, 0, 4, 4), nullptr, nullptr);
    frame->setBackground(bitmap);
    ProbeView* view = new ProbeView(CRect(0, 0, 4, 4));
    view->setBackground(bitmap);
    frame->addView(view);
    EXPECT_EQ(bitmap->getNbReference(), 3);
    bitmap->forget();
    frame->forget();
    EXPECT_EQ(CBitmap::getLiveCount(), bitmaps);
}

TEST(ReferenceTest, NestedContainersReleaseTheirChildrenAndKnowTheirFrame)
{
    const std::int32_t views = CView::getLiveCount();
    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr);
    CViewContainer* outer = new CViewContainer(CRect(5, 5, 45, 45));
    CViewContainer* middle = new CViewContainer(CRect(5, 5, 35, 35));
    ProbeView* leaf = new ProbeView(CRect(1, 2, 11, 12));
    middle->addView(leaf);
    outer->addView(middle);
    EXPECT_EQ(leaf->getFrame(), nullptr); // not in a frame yet
    frame->addView(outer);
    EXPECT_EQ(leaf->getFrame(), frame);
    EXPECT_EQ(leaf->getFrameRect(), CRect(11, 12, 21, 22));
    CPoint p(15, 15);
    EXPECT_EQ(leaf->frameToLocal(p), CPoint(5, 5));
    EXPECT_TRUE(frame->isChildDeep(leaf));
    EXPECT_FALSE(frame->isChild(leaf));
    frame->forget();
    EXPECT_EQ(CView::getLiveCount(), views);
}
