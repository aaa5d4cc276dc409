// The card format message: the "Error" title, the message wrapped to 160 pixels, and the box, the
// text and the icon placed around it for messages of one, two and three lines; in every language
// the box stays on the display and the text and icon inside it.
#include <string>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "screens/ErrorTexts.h"
#include "screens/frmCardFormatError.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/screens/SonarRangeWorld.h"

namespace {

using CardErrorRef = CountedRef<frmCardFormatError, DestroyScreen>;

constexpr ViewKey TestKey{ViewTypeSetting, ViewKeyMiddle, 900};
constexpr int IconHalf = 15;

int Lines(const TextString& text)
{
    int lines = 1;
    for (int i = 0; i < text.Length(); ++i) lines += CellCharacter(*text.CellAt(i)) == '\n' ? 1 : 0;
    return lines;
}

TEST(CardFormatErrorScreen, StartsAsTheWholeDisplay)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        CardErrorRef screen = new frmCardFormatError(harness.Params(TestKey, Point(40, 40), Point(10, 10), 1));
        EXPECT_EQ(screen->viewKey, TestKey);
        EXPECT_EQ(screen->position, Point(0, 0));
        EXPECT_EQ(screen->size, Point(320, 320));
        EXPECT_TRUE(screen->fullScreen);
    }));
}

// The wrapped size gives the box, the text's centre and the icon's hot spot.
TEST(CardFormatErrorScreen, PlacesTheBoxTextAndIconAroundTheWrappedMessage)
{
    struct Case {
        int language;
        int lines;
        Point boxTopLeft;
        Point boxBottomRight;
        Point text;
        Point icon;
    };
    const Case cases[] = {
        {LanguageEnglish, 2, {63, 138}, {257, 195}, {176, 172}, {83, 172}},
        // Narrower: the box shrinks to both sides, the text stays 16 right of its middle.
        {LanguageSwedish, 2, {90, 138}, {230, 195}, {176, 172}, {110, 172}},
        // Higher: the box grows up and down about the same middle row.
        {LanguageSpanish, 3, {76, 129}, {244, 204}, {176, 172}, {96, 172}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("language " + std::to_string(c.language));
            CardErrorRef screen = OpenScreen<frmCardFormatError>(harness, TestKey, c.language);
            EXPECT_EQ(Lines(screen->message), c.lines);
            EXPECT_EQ(screen->position, c.boxTopLeft);
            EXPECT_EQ(screen->bottomRight, c.boxBottomRight);
            EXPECT_EQ(screen->textPosition, c.text);
            EXPECT_EQ(screen->iconPosition, c.icon);
        }
    }));
}

TEST(CardFormatErrorScreen, FitsTheDisplayInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const Font& titleFont = *FontByNumber(9);
        const Font& font = *FontByNumber(CardFormatErrorFont);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            CardErrorRef screen = OpenScreen<frmCardFormatError>(harness, TestKey, language);
            EXPECT_TRUE(screen->title.Equals(ErrorTitleText.String(language)));
            EXPECT_LE(MeasureText(titleFont, screen->title).x, screen->size.x - 7);
            const Point wrapped = MeasureText(font, screen->message);
            EXPECT_LE(wrapped.x, CardFormatErrorWrapWidth);
            EXPECT_GE(screen->position.x, 0);
            EXPECT_LE(screen->bottomRight.x, HarnessCanvasSize - 1);
            // Text and icon below the title bar and inside the frame.
            const int textLeft = screen->textPosition.x - wrapped.x / 2;
            EXPECT_GT(textLeft, screen->iconPosition.x + IconHalf);
            EXPECT_GT(screen->iconPosition.x - IconHalf, screen->position.x + 2);
            EXPECT_LT(screen->textPosition.x + (wrapped.x + 1) / 2, screen->bottomRight.x - 2);
            EXPECT_GT(screen->textPosition.y - wrapped.y / 2, screen->position.y + 16);
            EXPECT_GT(screen->iconPosition.y - IconHalf, screen->position.y + 16);
            EXPECT_LT(screen->textPosition.y + (wrapped.y + 1) / 2, screen->bottomRight.y - 2);
            EXPECT_LT(screen->iconPosition.y + IconHalf, screen->bottomRight.y - 2);
        }
    }));
}

}  // namespace
