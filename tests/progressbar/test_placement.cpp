// The progress bar placed on a form in twips, as designs give it.
#include "platform/ui/Twips.h"
#include "progressbar/ProgressBar.h"

#include <gtest/gtest.h>

TEST(Placement, ProgressBarMovesInTwips)
{
    QWidget form;
    auto* bar = new pb::ProgressBar(&form);
    ui::MoveTwips(*bar, 120, 3600, 4455, 255);
    EXPECT_EQ(bar->geometry(), QRect(8, 240, 297, 17));  // 15 twips a pixel offscreen
    ui::MoveTwips(*bar, -30, 0, -10, 300);
    EXPECT_EQ(bar->geometry(), QRect(-2, 0, 0, 20));
}
