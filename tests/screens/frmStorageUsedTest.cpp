// The storage used gauge: centred, no title, the bar at 0 % while DataStorage gives no figure (its
// pointer left null), no focus; its texts in every language.
#include <string>

#include <gtest/gtest.h>

#include "screens/frmStorageUsed.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/screens/SonarRangeWorld.h"

namespace {

using StorageUsedRef = CountedRef<frmStorageUsed, DestroyScreen>;

// Id 900 is the same one the picture of this gauge uses.
constexpr ViewKey TestKey{ViewTypeSetting, ViewKeyMiddle, 900};

TEST(StorageUsedScreen, ShowsNothingUsedWhileStorageGivesNoFigure)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The pointer starts out non-null (the harness's address), so coming back null shows that
        // the call cleared it rather than leaving it as it was.
        void* usage = &harness;
        ASSERT_EQ(DataStorageGetStorageUsage(usage), DataStorageDone);
        // The rest of the test relies on storage giving no figure; with a figure the bar would not
        // be at 0.
        ASSERT_EQ(usage, nullptr) << "the gauge is to be seen with a figure";
        StorageUsedRef screen = OpenScreen<frmStorageUsed>(harness, TestKey);
        EXPECT_EQ(screen->viewKey, TestKey);
        EXPECT_EQ(screen->position, Point(55, 119));
        EXPECT_EQ(screen->size, Point(209, 81));
        EXPECT_EQ(screen->title.Length(), 0);
        ASSERT_NE(screen->Bar(), nullptr);
        // With no figure from storage, the bar stays at 0.
        EXPECT_EQ(screen->Bar()->value, 0);
        EXPECT_EQ(Plain(screen->Bar()->text), "Storage Used");
        EXPECT_EQ(Plain(screen->ControlAt(StorageUsedEmptySlot)->text), "Empty");
        EXPECT_EQ(Plain(screen->ControlAt(StorageUsedFullSlot)->text), "Full");
        // Only the Full label's alignment is checked, and it must be right-aligned.
        EXPECT_EQ(static_cast<TextLabel*>(screen->ControlAt(StorageUsedFullSlot))->alignment, TextLabelRight);
        EXPECT_EQ(screen->FocusedControl(), nullptr);
        // Drops the calls made while opening, so the count below sees only what EXIT causes.
        harness.TakeCalls();
        Press(*screen, ScreenEventExitPress);
        // Command 4 must appear exactly once among EXIT's calls.
        EXPECT_EQ(CountCommand(harness.TakeCalls(), 4), 1) << "EXIT closes it";
    }));
}

TEST(StorageUsedScreen, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int language = 0; language < LanguageCount; ++language) {
            StorageUsedRef screen = OpenScreen<frmStorageUsed>(harness, TestKey, language);
            const Control* bar = screen->ControlAt(StorageUsedBarSlot);
            const std::string where = "language " + std::to_string(language);
            // Each text must be the table's entry for this language, drawn in font 11 and no wider
            // than its control.
            EXPECT_TRUE(bar->text.Equals(StorageUsedTexts[StorageUsedTextBar].String(language))) << where;
            EXPECT_LE(bar->textWidth, bar->width) << where;
            EXPECT_EQ(bar->fontId, 11) << where;
            for (int slot : {StorageUsedEmptySlot, StorageUsedFullSlot}) {
                const Control* label = screen->ControlAt(slot);
                EXPECT_EQ(label->fontId, 11) << where;
                EXPECT_LE(label->textWidth, label->width) << where << " slot " << slot;
            }
            EXPECT_TRUE(screen->ControlAt(StorageUsedEmptySlot)->text.Equals(
                StorageUsedTexts[StorageUsedTextEmpty].String(language)));
            EXPECT_TRUE(
                screen->ControlAt(StorageUsedFullSlot)->text.Equals(StorageUsedTexts[StorageUsedTextFull].String(language)));
        }
    }));
}

}  // namespace
