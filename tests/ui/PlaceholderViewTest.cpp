// The placeholder view: its bytes, its label, and what each event draws: the box with the second
// outline only on the active paints, the label centred in it, nothing outside the paints. Each
// test boots its own kernel and runs as a script on the harness's task.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/ScreenHarness.h"
#include "ui/PlaceholderView.h"

namespace {

using PlaceholderRef = CountedRef<PlaceholderView, DestroyScreen>;

// Wraps the raw new in the counted reference that destroys it with DestroyScreen. The view gets
// the harness's parameters, so it draws on the harness canvas.
PlaceholderRef MakeView(ScreenHarness& harness, const ViewKey& key, Point position, Point size)
{
    return new PlaceholderView(harness.Params(key, position, size));
}

// The smallest rectangle around what was drawn; empty (right < left) when nothing was.
struct Extent {
    // Starts far beyond any canvas coordinate, so the first Add sets left and top. Right and
    // bottom start at -1, so an extent that was never added to has right < left.
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;

    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Reads one level from the row-major grey image with no bounds check, so callers must keep x and y
// inside the image; with width 320, (5, 2) reads index 645.
uint8_t At(const GreyImage& image, int x, int y) { return image.levels[static_cast<size_t>(y * image.width + x)]; }

}  // namespace

TEST(PlaceholderView, IsChoosableNotCustomisableAndFullScreenOnlyWhenItFillsTheSurface)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        struct Case {
            ViewKey key;
            Point position;
            Point size;
            const char* label;
            uint8_t fullScreen;
        };
        // Only the first case fills the surface at the origin; the third is one row shorter and
        // must not be full screen. Each label is the key's three numbers separated by spaces,
        // including a negative id.
        const std::vector<Case> cases = {
            {{0, 8, 1001}, {0, 0}, {320, 320}, "0 8 1001", 1},
            {{0, 8, 2001}, {0, 92}, {90, 46}, "0 8 2001", 0},
            {{1, 8, 1015}, {0, 0}, {320, 319}, "1 8 1015", 0},
            {{4, 8, -3}, {10, 10}, {40, 20}, "4 8 -3", 0},
        };
        for (const Case& c : cases) {
            PlaceholderRef view = MakeView(harness, c.key, c.position, c.size);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->choosable, 1);
            EXPECT_EQ(view->customisable, 0);
            EXPECT_EQ(view->fullScreen, c.fullScreen) << c.label;
            EXPECT_TRUE(view->Label().Equals(TextString::FromCString(c.label))) << c.label;
        }
    }));
}

TEST(PlaceholderView, PaintsDrawTheBoxWithTheInnerOutlineOnlyWhenActiveAndOtherEventsDrawNothing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        constexpr int left = 20, top = 30, right = 219, bottom = 129;
        PlaceholderRef view = MakeView(harness, ViewKey{0, 8, 1001}, Point(left, top), Point(200, 100));
        ASSERT_TRUE(view);
        // Opened once before the loop, so every event after it is sent to an open view.
        view->HandleEvent(ScreenEventOpen);
        // The loop starts at -1 and ends at ScreenEventCount itself, so values just outside both
        // ends are sent as well.
        for (int event = -1; event <= ScreenEventCount; ++event) {
            // The canvas is cleared every round, so each check sees only what this one event drew.
            harness.ClearCanvas(Untouched);
            view->HandleEvent(event);
            GreyImage image = harness.Capture();
            // Paint events are taken to be the contiguous range from ScreenEventPaintHidden to
            // ScreenEventPaintBlinkOff. Reordering those constants changes which events this test
            // treats as paints.
            const bool paint = event >= ScreenEventPaintHidden && event <= ScreenEventPaintBlinkOff;
            if (!paint) {
                int blank = 0;
                for (uint8_t level : image.levels) blank += level == Untouched ? 1 : 0;
                EXPECT_EQ(blank, image.width * image.height) << "nothing drawn for event " << event;
                continue;
            }
            // Only the active and help paints, with or without erase, should draw the inner
            // outline.
            const bool active = event == ScreenEventPaintActive || event == ScreenEventPaintActiveErase ||
                                event == ScreenEventPaintHelp || event == ScreenEventPaintHelpErase;
            // The outline and fill levels are sampled from the corner and from the pixel
            // diagonally inside it. Every later pixel is compared with these samples, not with
            // fixed levels.
            const uint8_t outline = At(image, left, top);
            const uint8_t fill = At(image, left + 1, top + 1);
            EXPECT_NE(outline, Untouched) << "event " << event;
            EXPECT_NE(fill, outline) << "event " << event;
            // The whole outer edge, and nothing outside it.
            for (int x = left; x <= right; ++x) {
                EXPECT_EQ(At(image, x, top), outline) << "event " << event << " x " << x;
                EXPECT_EQ(At(image, x, bottom), outline) << "event " << event << " x " << x;
                EXPECT_EQ(At(image, x, top - 1), Untouched) << "event " << event << " x " << x;
                EXPECT_EQ(At(image, x, bottom + 1), Untouched) << "event " << event << " x " << x;
            }
            for (int y = top; y <= bottom; ++y) {
                EXPECT_EQ(At(image, left, y), outline) << "event " << event << " y " << y;
                EXPECT_EQ(At(image, right, y), outline) << "event " << event << " y " << y;
                EXPECT_EQ(At(image, left - 1, y), Untouched) << "event " << event << " y " << y;
                EXPECT_EQ(At(image, right + 1, y), Untouched) << "event " << event << " y " << y;
            }
            // The ring between the edges is fill; the inner outline two pixels in is there when
            // active, fill otherwise.
            const uint8_t inner = active ? outline : fill;
            for (int x = left + 2; x <= right - 2; ++x) {
                EXPECT_EQ(At(image, x, top + 1), fill) << "event " << event << " x " << x;
                EXPECT_EQ(At(image, x, top + 2), inner) << "event " << event << " x " << x;
                EXPECT_EQ(At(image, x, bottom - 2), inner) << "event " << event << " x " << x;
            }
            for (int y = top + 2; y <= bottom - 2; ++y) {
                EXPECT_EQ(At(image, left + 2, y), inner) << "event " << event << " y " << y;
                EXPECT_EQ(At(image, right - 2, y), inner) << "event " << event << " y " << y;
            }
        }
    }));
}

TEST(PlaceholderView, TheLabelIsCentredInItsBox)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        struct Case {
            ViewKey key;
            Point position;
            Point size;
        };
        // The boxes are a full square, a tall pane on the right and a short strip low on the left,
        // so centring is checked in differently shaped boxes.
        const std::vector<Case> cases = {
            {{0, 8, 1001}, {0, 0}, {320, 320}},
            {{0, 8, 1000}, {90, 0}, {230, 320}},
            {{0, 8, 2004}, {0, 230}, {90, 45}},
        };
        for (const Case& c : cases) {
            PlaceholderRef view = MakeView(harness, c.key, c.position, c.size);
            ASSERT_TRUE(view);
            harness.ClearCanvas(Untouched);
            view->HandleEvent(ScreenEventPaintInactive);
            GreyImage image = harness.Capture();
            // For the first case: left 0, top 0, right 319, bottom 319.
            const int left = c.position.x, top = c.position.y;
            const int right = left + c.size.x - 1, bottom = top + c.size.y - 1;
            const uint8_t fill = At(image, left + 1, top + 1);
            // The label is whatever inside the outline is not fill.
            Extent text;
            // Scans strictly inside the one-pixel outer outline. The inactive paint draws no inner
            // outline, so only label pixels differ from fill.
            for (int y = top + 1; y < bottom; ++y) {
                for (int x = left + 1; x < right; ++x) {
                    if (At(image, x, y) != fill) text.Add(x, y);
                }
            }
            // Stops the case before the margin checks, which would otherwise compare the sentinel
            // values of an empty extent.
            ASSERT_GE(text.right, text.left) << "no label drawn for id " << c.key.id;
            // A width above 20 pixels rules out a stray pixel or a small fragment being taken for
            // the whole label.
            EXPECT_GT(text.right - text.left, 20) << "the whole label, id " << c.key.id;
            // The two side margins may differ by at most 2 pixels; box 0..319 with text 100..217
            // gives margins 100 and 102, which passes.
            EXPECT_NEAR(text.left - left, right - text.right, 2) << "id " << c.key.id;
            EXPECT_NEAR(text.top - top, bottom - text.bottom, 2) << "id " << c.key.id;
        }
    }));
}
