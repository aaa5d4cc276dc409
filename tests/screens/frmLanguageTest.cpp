// The language list driven through its events on the screen harness: the offered languages in
// the current one's names with the current one selected, Czech never offered, completing on the
// current language (or on a Czech start left untouched) only closing, and another language
// stored as record 64 and restarting the GroupManager in it; every name fitting the list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmLanguage.h"
#include "tests/screens/SystemScreensFixture.h"
#include "windowing/GroupManagerClient.h"

namespace {

using LanguageRef = CountedRef<frmLanguage, DestroyScreen>;
// The language screen's key; Pop is the exact call expected when completing only closes the
// screen.
constexpr ViewKey LanguageKey{ViewTypeSetting, ViewKeyMiddle, LanguageScreenId};
const GroupManagerCall Pop{CommandPopOverlay, {LanguageKey.type, LanguageKey.middle, LanguageKey.id}};

// The language passed in is the one the screen shows its names in and treats as current.
LanguageRef Open(ScreenHarness& harness, int32_t language)
{
    return OpenScreen<frmLanguage>(harness, LanguageKey, language);
}

int32_t StoredLanguage()
{
    // Starts at -1, which no case uses as a language, so a load that writes nothing stands out
    // against every expected value.
    int32_t language = -1;
    LoadLanguage(language);
    return language;
}

TEST(LanguageScreen, ListsTheOfferedLanguagesInTheCurrentOneWithoutCzech)
{
    struct Case {
        int32_t language;
        int selected;
    };
    // Up to language 7 the selected row equals the language; languages 9 and 10 sit one row lower
    // in number, at 8 and 9; a Czech start selects the first row.
    const Case cases[] = {{0, 0}, {2, 2}, {6, 6}, {7, 7}, {9, 8}, {10, 9}, {LanguageCzech, 0}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("language " + std::to_string(c.language));
            LanguageRef screen = Open(harness, c.language);
            const ListBox& list = *screen->List();
            // The list is in edit mode from the start, so Up and Down move its selection without
            // an ENTER first.
            EXPECT_EQ(screen->editMode, 1) << "the list takes the arrows at once";
            ASSERT_EQ(list.itemCount, LanguageOrderCount);
            EXPECT_EQ(list.selected, c.selected);
            for (int row = 0; row < list.itemCount; ++row) {
                const TextString name = list.ItemAt(row)->caption;
                // Row r shows the name of language LanguageOrder[r], written in the current
                // language.
                EXPECT_TRUE(name.Equals(LanguageNames[LanguageOrder[row]].String(c.language))) << "row " << row;
                // No row carries Czech's name in the current language.
                EXPECT_FALSE(name.Equals(LanguageNames[LanguageCzech].String(c.language))) << "row " << row;
            }
        }
    }));
}

TEST(LanguageScreen, AnotherLanguageIsStoredAndRestartsTheGroupManagerTheSameOneOnlyCloses)
{
    struct Case {
        const char* name;
        int32_t current;
        int downs;
        // The restart's language; -1 for none.
        int32_t restart;
    };
    // downs is the number of Down presses from the selected row before choosing; e.g. German
    // starts on row 2, seven downs reach row 9, which is language 10, as for language 10 in the
    // previous test; a Czech start is on row 0, one down gives row 1, language 1.
    const Case cases[] = {
        {"English kept", 0, 0, -1},
        {"English to German", 0, 2, 2},
        {"German to Finnish", 2, 7, 10},
        {"Russian kept", 7, 0, -1},
        {"Dutch to Finnish", 9, 1, 10},
        {"a stored Czech left untouched", LanguageCzech, 0, -1},
        {"a stored Czech to French", LanguageCzech, 1, 1},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Puts the GroupManager in the starting language first, so the cases that keep it can
            // compare the stored record with it.
            GroupManagerClient().Restart(c.current);
            LanguageRef screen = Open(harness, c.current);
            const std::vector<GroupManagerCall> calls = ChooseRow(harness, *screen, c.downs);
            // Choosing the current language, or a Czech start left on its row, sends only the pop
            // and leaves the stored language as it was.
            if (c.restart < 0) {
                EXPECT_EQ(calls, std::vector<GroupManagerCall>{Pop});
                EXPECT_EQ(StoredLanguage(), c.current);
            } else {
                // Another language sends a single restart carrying that language and stores it.
                EXPECT_EQ(calls, (std::vector<GroupManagerCall>{{CommandRestart, {c.restart}}}));
                EXPECT_EQ(StoredLanguage(), c.restart);
            }
            // Completing again sends nothing more.
            Press(*screen, ScreenEventExitPress);
            // Other calls may follow EXIT, but neither a second restart nor a second pop.
            for (const GroupManagerCall& call : harness.TakeCalls()) {
                EXPECT_NE(call.command, CommandRestart);
                EXPECT_NE(call.command, CommandPopOverlay);
            }
        }
    }));
}

TEST(LanguageScreen, EveryNameFitsTheListInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Every language index up to LanguageCount is opened, Czech included, though Czech is
        // never offered in the list.
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            ExpectFormFits(*Open(harness, language));
        }
    }));
}

}  // namespace
