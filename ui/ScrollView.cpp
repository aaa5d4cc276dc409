// The scroll view's content sizes, bar layout, keys and drawing.
//
// The content is measured as rows are added and never shrinks until Reset. The vertical bar's
// need is judged on the height left beside the horizontal bar, so content hidden behind that
// bar can always be scrolled into view. A hidden vertical bar is parked at right - 1, where the
// clip of the rows ends. Framed boxes are not cut by the clip rectangle, so every box drawn here
// lies inside the control.
#include "ui/ScrollView.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "ui/ListBox.h"

namespace {

// Rows are drawn this far right of their indent and below their line top.
constexpr int RowIndent = 4;
constexpr int RowDrop = 2;
// Added to a row's width: its indent from the box and a margin past its end.
constexpr int RowMargin = 8;
// Pixels per LEFT or RIGHT press.
constexpr int SideStep = 3;

}  // namespace

void DestroyRowItem(void* p) { DestroyCounted<RowItem>(p); }

ScrollView::ScrollView(Point position, Point size, const SurfaceRef& surface, bool showCaption)
    : FocusableControl(position, size, surface),
      verticalBar(*this, true),
      horizontalBar(*this, false),
      showCaption(showCaption ? 1 : 0)
{
    Reset();
}

void ScrollView::Reset()
{
    rows.Clear();
    rowFont = FontControlDefault;
    lineHeight = static_cast<int16_t>(ListRowHeight(rowFont));
    vScroll = 0;
    hScroll = 0;
    contentWidth = 0;
    contentHeight = 0;
    verticalBar.Empty();
    horizontalBar.Empty();
}

void ScrollView::ResetScroll()
{
    vScroll = 0;
    hScroll = 0;
    UpdateScrollBars();
}

int16_t ScrollView::ViewTop() const
{
    return static_cast<int16_t>(showCaption != 0 ? y + textHeight + 4 : y);
}

void ScrollView::AddRow(RowItem* row, int width)
{
    const bool startsLine = !rows.tail || rows.tail->endsLine != 0;
    rows.Append(row);
    contentWidth = static_cast<int16_t>(std::max<int>(contentWidth, width + row->indent + RowMargin));
    if (startsLine) contentHeight = static_cast<int16_t>(contentHeight + lineHeight);
    UpdateScrollBars();
}

void ScrollView::AddTextRow(const TextString& text, bool endsLine, int16_t indent)
{
    RowItemRef row = new RowItem;
    if (!row) return;
    row->font = rowFont;
    row->indent = indent;
    row->endsLine = endsLine ? 1 : 0;
    row->isText = 1;
    row->text = text;
    Point size;
    GraphicsMeasureText(rowFont, text, size);
    AddRow(row.Get(), size.x);
}

void ScrollView::AddIconRow(int imageSet, int imageId, bool endsLine, int16_t indent)
{
    RowItemRef row = new RowItem;
    if (!row) return;
    row->font = rowFont;
    row->indent = indent;
    row->endsLine = endsLine ? 1 : 0;
    row->imageSet = imageSet;
    row->imageId = imageId;
    Point size;
    GraphicsGetImageSize(imageSet, imageId, size);
    AddRow(row.Get(), size.x);
}

void ScrollView::UpdateScrollBars()
{
    const int viewTop = ViewTop();
    const int viewHeight = bottom - viewTop + 1 - 2 * EdgeBarInset;
    const bool verticalAlone = viewHeight < contentHeight;
    const bool horizontal =
        width - 2 * EdgeBarInset < contentWidth || (width - EdgeBarRoom < contentWidth && verticalAlone);
    const int visibleHeight = viewHeight - (horizontal ? EdgeBarThickness : 0);
    const bool vertical = visibleHeight < contentHeight;

    const int visibleWidth = width - (vertical ? EdgeBarRoom : 2 * EdgeBarInset);
    horizontalBar.Layout(x + EdgeBarInset, bottom - EdgeBarThickness - 1, visibleWidth, EdgeBarThickness, 0,
                         contentWidth, hScroll, hScroll + visibleWidth);
    horizontalBar.visible = horizontal ? 1 : 0;

    verticalBar.Layout(vertical ? right - EdgeBarThickness - 1 : right - 1, viewTop + EdgeBarInset, EdgeBarThickness,
                       visibleHeight, 0, contentHeight, vScroll, vScroll + visibleHeight);
    verticalBar.visible = vertical ? 1 : 0;

    enterTogglesEdit = horizontal || vertical ? 1 : 0;
}

bool ScrollView::OnDownKey(bool pressed)
{
    if (!pressed) return false;
    if (verticalBar.visible == 0) return true;
    const int end = std::max(0, contentHeight - verticalBar.height);
    if (vScroll >= end) return true;
    vScroll = static_cast<int16_t>(std::min(vScroll + lineHeight, end));
    UpdateScrollBars();
    return false;
}

bool ScrollView::OnUpKey(bool pressed)
{
    if (!pressed) return false;
    if (verticalBar.visible == 0 || vScroll <= 0) return true;
    // Only the content end lies off the line grid: from there UP first goes back onto it.
    const int offGrid = lineHeight > 0 ? vScroll % lineHeight : 0;
    if (vScroll <= lineHeight)
        vScroll = 0;
    else
        vScroll = static_cast<int16_t>(vScroll - (offGrid != 0 ? offGrid : lineHeight));
    UpdateScrollBars();
    return false;
}

bool ScrollView::OnRightKey(bool pressed)
{
    if (!pressed) return false;
    if (horizontalBar.visible == 0) return true;
    const int end = std::max(0, contentWidth - horizontalBar.width);
    if (hScroll >= end) return true;
    hScroll = static_cast<int16_t>(std::min(hScroll + SideStep, end));
    UpdateScrollBars();
    return false;
}

bool ScrollView::OnLeftKey(bool pressed)
{
    if (!pressed) return false;
    if (horizontalBar.visible == 0 || hScroll <= 0) return true;
    hScroll = static_cast<int16_t>(hScroll > SideStep ? hScroll - SideStep : 0);
    UpdateScrollBars();
    return false;
}

bool ScrollView::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    verticalBar.thumbHighlight = editing;
    horizontalBar.thumbHighlight = editing;
    return editing != 0;
}

void ScrollView::CancelEdit() { Edit(false); }

void ScrollView::Draw(bool active)
{
    if (visible == 0 || !surface) return;
    Surface& s = *surface;
    const int viewTop = ViewTop();
    if (showCaption != 0) DrawCaptionLine(s, active, viewTop - 1);
    DrawOnValueBackground(s, x, viewTop, right, bottom, BoxStyleSunken);

    const int clipBottom = verticalBar.bottom;
    s.SetClip(ToClipRect(x + EdgeBarInset, viewTop + EdgeBarInset, verticalBar.x - 1, clipBottom));
    int lineTop = viewTop + EdgeBarInset - vScroll + RowDrop;
    for (RowItemRef row = rows.head; row && lineTop <= clipBottom; row = row->next) {
        const int left = x + row->indent - hScroll + RowIndent;
        if (row->isText != 0) {
            s.SetFont(row->font);
            s.DrawText(left, lineTop, row->text, TextAboveDescent, 0);
        } else {
            s.SetIconSet(row->imageSet);
            s.DrawIcon(left, lineTop, row->imageId, false, false);
        }
        if (row->endsLine != 0) lineTop += lineHeight;
    }
    s.SetIconSet(0);

    DrawEdgeBars(s, verticalBar, horizontalBar);
}
