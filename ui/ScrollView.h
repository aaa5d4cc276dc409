// ScrollView: rows of text and icons in a sunken box, scrolled in both directions by the arrow
// keys, with a vertical and a horizontal ScrollBar that appear only when the rows do not fit.
//
// Rows are kept in order in an ItemList of RowItem. A row that ends a line starts the next one
// lineHeight pixels lower; rows of one line are placed by their indents alone, so a line holds
// an icon followed by a text only when the caller indents the text past the icon. lineHeight is
// the row height of a list box in rowFont (line height - descent + 4), taken when the view is
// reset: a rowFont changed later keeps the old line height. ENTER begins edit mode only while a
// bar is shown; a view whose rows all fit refuses it. A new view shows no bar but keeps ENTER
// until its first row is added; Reset hides the bars and leaves ENTER as it was until the next
// row. Drawing, adding rows and the keys run on the task that holds the screen Mutex; measuring
// asks the graphics server (may switch tasks; not on an interrupt path).
#pragma once

#include <cstdint>

#include "graphics/Font.h"
#include "runtime/CountedBlock.h"
#include "runtime/TextString.h"
#include "ui/Control.h"
#include "ui/ItemList.h"
#include "ui/ScrollBar.h"

class RowItem;

void DestroyRowItem(void* p);
using RowItemRef = CountedRef<RowItem, DestroyRowItem>;

class RowItem : public ArenaObject {
public:
    using Ref = RowItemRef;

    RowItem() = default;
    RowItem(const RowItem&) = delete;
    RowItem& operator=(const RowItem&) = delete;

    int font = 0;
    int16_t indent = 0;
    // The next row starts a new line.
    uint8_t endsLine = 0;
    uint8_t isText = 0;
    TextString text;
    int imageSet = 0;
    int imageId = 0;
    Ref next;
    Ref prev;
};

class ScrollView : public FocusableControl {
public:
    ScrollView(Point position, Point size, const SurfaceRef& surface, bool showCaption);

    void Draw(bool active) override;
    // Each refused (true) when its bar is hidden or the view is already at that end; releases
    // are taken.
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // editing and both thumbs' highlight follow begin.
    bool Edit(bool begin) override;
    void CancelEdit() override;

    // No rows, rowFont 11 with its line height, no scroll, no content, no bar shown.
    void Reset();
    // Both scrolls to 0.
    void ResetScroll();
    // A text row in rowFont; its width (text + indent + 8) widens the content, and a row that
    // starts a line makes the content one line taller. Nothing when the heap is full.
    void AddTextRow(const TextString& text, bool endsLine, int16_t indent);
    // An icon row: icon imageId of icon set imageSet, measured by the graphics server.
    void AddIconRow(int imageSet, int imageId, bool endsLine, int16_t indent);
    // Shows the bars the content needs, sets their windows to the scrolls and sets
    // enterTogglesEdit to whether a bar is shown.
    void UpdateScrollBars();

    ScrollBar verticalBar;
    ScrollBar horizontalBar;
    ItemList<RowItem> rows;
    int16_t vScroll = 0;
    int16_t hScroll = 0;
    int16_t contentWidth = 0;
    int16_t contentHeight = 0;
    uint8_t showCaption = 0;
    int rowFont = FontControlDefault;
    int16_t lineHeight = 0;

private:
    void AddRow(RowItem* row, int width);
    int16_t ViewTop() const;
};
