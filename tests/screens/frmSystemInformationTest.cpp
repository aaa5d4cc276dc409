// The Internal System Information page on the screen harness: the labels read the live figures
// at each paint, the history plot's columns and heights on rings of the test's own, the CPU field
// that changes nothing, and every text fitting its control in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/MailboxRegistry.h"
#include "runtime/ArenaHeap.h"
#include "screens/frmSystemInformation.h"
#include "services/SharedHandle.h"
#include "tests/screens/FormTextFit.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/screens/SystemInformationFixture.h"
#include "ui/Fields.h"

namespace {

using S = frmSystemInformation;
using FixedRef = CountedRef<FixedSystemInformation, DestroyScreen>;

// Both OpenScreen and the directly built FixedSystemInformation use this key.
constexpr ViewKey InformationKey{ViewTypeSetting, ViewKeyMiddle, SystemInformationScreenId};
// Command numbers of the two redraw calls; the CPU test treats any other command as a change of
// state.
constexpr int CommandRedraw = 10;
constexpr int CommandOverlayRedraw = 22;

// ToCString gives a negative length when conversion fails, and that case yields an empty string,
// which no non-empty expected label equals.
std::string Utf8(const TextString& text)
{
    CharArrayRef bytes;
    const int length = text.ToCString(bytes);
    return length < 0 ? std::string() : std::string(bytes.Get(), length);
}

std::string LabelOf(const Screen& screen, int slot) { return Utf8(screen.ControlAt(slot)->text); }

// Builds the fixed-figure subclass directly from the harness's parameters and sends it Open
// itself, so the test can set its figures and ring before any paint.
FixedRef OpenFixed(ScreenHarness& harness)
{
    FixedRef screen = new FixedSystemInformation(harness.Params(InformationKey));
    screen->HandleEvent(ScreenEventOpen);
    return screen;
}

// The plot as drawn: for each column inside the history box, the topmost row that differs from
// the same page painted on an empty ring, or -1 for a column left as it was.
std::vector<int> PlotTops(ScreenHarness& harness, FixedSystemInformation& screen, const GreyImage& empty)
{
    screen.HandleEvent(ScreenEventPaintActive);
    const GreyImage drawn = harness.Capture();
    const Control& box = *screen.ControlAt(S::SlotHistoryBox);
    std::vector<int> tops;
    // Only the box's interior is scanned: columns from x + 1 to right - 1 and rows from y + 1 to
    // bottom - 1, so the border is never compared.
    for (int x = box.x + 1; x < box.right; ++x) {
        int top = -1;
        // The loop stops at the first row that differs, so each entry is the topmost drawn row of
        // that column.
        for (int y = box.y + 1; y < box.bottom && top < 0; ++y) {
            const size_t at = static_cast<size_t>(y) * drawn.width + x;
            if (drawn.levels[at] != empty.levels[at]) top = y;
        }
        tops.push_back(top);
    }
    return tops;
}

TEST(SystemInformation, TheLabelsReadTheLiveFiguresAtEachPaint)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int32_t language : {0, 2}) {
            CountedRef<frmSystemInformation, DestroyScreen> screen =
                OpenScreen<frmSystemInformation>(harness, InformationKey, language);
            // Language 0 is expected to read "Used"/"Peak" and language 2 "belegt"/"Spitze", each
            // after a leading space.
            const std::string used = std::string(" ").append(language == LanguageEnglish ? "Used" : "belegt");
            const std::string peak = std::string(" ").append(language == LanguageEnglish ? "Peak" : "Spitze");
            // The live figures are read just before the paint, so the labels must show values
            // taken at paint time, not at open.
            const int mailboxes = MailboxRegistry::MailboxCount();
            const int mailboxPeak = MailboxRegistry::PeakMailboxCount();
            const int heap = HeapBytesInUse();
            const int heapPeak = HeapPeakBytes();
            screen->HandleEvent(ScreenEventPaintActive);
            EXPECT_EQ(LabelOf(*screen, S::SlotMailboxesUsed), std::to_string(mailboxes) + used);
            EXPECT_EQ(LabelOf(*screen, S::SlotMailboxPeak), std::to_string(mailboxPeak) + peak);
            // Both handle labels are expected to read 0 in every language.
            EXPECT_EQ(LabelOf(*screen, S::SlotHandlesUsed), "0" + used) << "the handle server counts nothing";
            EXPECT_EQ(LabelOf(*screen, S::SlotHandlePeak), "0" + peak);
            EXPECT_EQ(LabelOf(*screen, S::SlotHeapUsed), std::to_string(heap) + used);
            EXPECT_EQ(LabelOf(*screen, S::SlotHeapPeak), std::to_string(heapPeak) + peak);

            // A mailbox made meanwhile shows at the next paint.
            {
                // The extra mailbox raises the count by one while it is in scope and is destroyed
                // at the end of the block.
                Mailbox extra;
                screen->HandleEvent(ScreenEventPaintActive);
                EXPECT_EQ(LabelOf(*screen, S::SlotMailboxesUsed), std::to_string(mailboxes + 1) + used);
            }
            harness.TakeCalls();
        }
    }));
}

TEST(SystemInformation, ThePlotDrawsOneColumnASampleNewestAtTheRight)
{
    struct Case {
        const char* name;
        int32_t source;
        int samples;
        int32_t value;
        int columns;
        // The top row of every drawn column, from the box's top.
        int top;
    };
    // The history box: 8, 168, 305 x 145, so columns 310 down to 10, base row 310, plot height 133.
    constexpr int Base = 310;
    constexpr int Height = 133;
    // Room is the number of columns from 10 to 310, that is 301, which is the most a full ring can
    // draw.
    constexpr int Room = 301;
    const Case cases[] = {
        {"five samples leave the rest of the box empty", HistoryMailboxesInUse, 5, 100, 5, Base - Height},
        {"a full ring stops at the left edge", HistoryHandlesInUse, SystemMonitorHistorySize, 100, Room,
         Base - Height / 2},
        {"the whole arena reaches the top", HistoryHeapBytes, 3, ArenaSize, 3, Base - Height},
        {"a quarter of the arena", HistoryHeapBytes, 3, ArenaSize / 4, 3, Base - Height / 4},
        {"an empty sample is one row at the base", HistoryMailboxesInUse, 2, 0, 2, Base},
        {"a sample beyond the scale stays inside the box", HistoryMailboxesInUse, 4, 100000, 4, Base - Height},
        {"a negative sample stays at the base", HistoryHeapBytes, 4, -50, 4, Base},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        FixedRef screen = OpenFixed(harness);
        // The baseline is the page painted on an empty ring, so any pixel that differs from it
        // belongs to the plot.
        screen->FillRing(HistoryMailboxesInUse, 0, 0);
        screen->HandleEvent(ScreenEventPaintActive);
        const GreyImage empty = harness.Capture();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            screen->FillRing(c.source, c.samples, c.value);
            const std::vector<int> tops = PlotTops(harness, *screen, empty);
            // tops[0] is column 9, just inside the box's left edge; the last is column 311.
            ASSERT_EQ(tops.size(), static_cast<size_t>(Room + 2));
            std::vector<int> expected(tops.size(), -1);
            // Index size - 2 is column 310, where the newest sample goes, and i moves left one
            // column per sample. For example, 5 samples fill indices 297 to 301, which are columns
            // 306 to 310, while indices 0 and 302 stay -1.
            for (int i = 0; i < c.columns; ++i) expected[tops.size() - 2 - i] = c.top;
            EXPECT_EQ(tops, expected);
        }
        harness.TakeCalls();
    }));
}

TEST(SystemInformation, TheCpuFieldShowsFiftyAndChangesNothing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        CountedRef<frmSystemInformation, DestroyScreen> screen =
            OpenScreen<frmSystemInformation>(harness, InformationKey);
        // The CPU clock slot holds a NumberField from 0 to 99, unsigned and with no decimals.
        auto& field = static_cast<NumberField&>(*screen->ControlAt(S::SlotCpuClock));
        EXPECT_EQ(field.GetValue(), 50);
        EXPECT_EQ(field.maximum, 99);
        EXPECT_EQ(field.isSigned, 0);
        EXPECT_EQ(field.decimals, 0);
        harness.TakeCalls();
        // Up changes the shown value, which proves the field takes input even though nothing else
        // reacts to it.
        Press(*screen, ScreenEventUpPress);
        EXPECT_NE(field.GetValue(), 50) << "the field can be edited";
        // Every call the key press causes must be one of the two redraws; no other command may
        // appear.
        for (const GroupManagerCall& call : harness.TakeCalls())
            EXPECT_TRUE(call.command == CommandRedraw || call.command == CommandOverlayRedraw) << call;
        // The form is not completed, so the edit neither closes it nor commits anything.
        EXPECT_FALSE(screen->completed);
    }));
}

TEST(SystemInformation, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int language = 0; language < LanguageCount; ++language) {
            // The language is set in the parameters because this subclass is built directly
            // instead of through OpenScreen.
            FixedRef screen = new FixedSystemInformation([&] {
                ScreenCreateParams params = harness.Params(InformationKey);
                params.language = language;
                return params;
            }());
            screen->HandleEvent(ScreenEventOpen);
            // The counts are set to 9999 and the heap figures to the whole arena, the widest
            // numbers the labels are checked with.
            screen->figures = {9999, 9999, 9999, 9999, ArenaSize, ArenaSize};
            screen->HandleEvent(ScreenEventPaintActive);
            // UnfittedCaptions returns the captions that overflow their controls, so an empty list
            // means all of them fit.
            EXPECT_EQ(UnfittedCaptions(*screen, S::Form, S::SlotCount), std::vector<std::string>{});
            // This loop relies on the six figure labels occupying consecutive slots from
            // SlotMailboxesUsed to SlotHeapPeak.
            for (int slot = S::SlotMailboxesUsed; slot <= S::SlotHeapPeak; ++slot) {
                const Control& label = *screen->ControlAt(slot);
                EXPECT_LE(label.textWidth, label.width) << "language " << language << " slot " << slot;
                EXPECT_EQ(label.fontId, 11) << "language " << language << " slot " << slot;
            }
            harness.TakeCalls();
        }
    }));
}

}  // namespace
