// The split step and the handle of Resize Window mode.
//
// The step reads the whole group before it deletes it, so a group that cannot be read completely
// is left as stored; it moves only a split that the other pane starts at, as widening the left
// pane alone would open a gap or an overlap. The handle is two arrow heads either side of the
// split, each two triangles drawn highlighted and then filled and outlined, rotated to point left
// and right.
#include "ui/ResizeWindow.h"

#include "graphics/DrawingConstants.h"
#include "graphics/Surface.h"
#include "services/DataStorage.h"
#include "services/ViewKey.h"
#include "ui/MenuServer.h"
#include "ui/Screen.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"

namespace {

constexpr int HandleOffset = 14;
constexpr int ArrowAngle = 90;
// Colour codes and scheme colours of the handle and of the standard roles it restores.
constexpr int HandleOutlineCode = 0;
constexpr int HandleHighlightCode = 15;
constexpr int StandardBackgroundColour = 6;
constexpr int StandardBevelColour = 1;

struct StoredPaneCopy {
    ViewKey key;
    Point position;
    Point size;
    int16_t flags = 0;
};

bool CurrentGroup(int& mode, int& group)
{
    return DataStorageGetCurrentMode(mode) == DataStorageDone &&
           DataStorageGetCurrentGroup(mode, group) == DataStorageDone;
}

int16_t PaneCountOf(int mode, int group)
{
    int16_t count = 0;
    if (DataStorageGetPaneCount(mode, group, count) != DataStorageDone) return 0;
    return count;
}

void DrawArrow(Surface& surface, Point centre, int angle)
{
    const Point halves[2][3] = {{Point(0, -8), Point(7, 7), Point(0, 4)}, {Point(0, 4), Point(-7, 7), Point(0, -8)}};
    for (const auto& half : halves) {
        surface.DrawTriangle(half[0], half[1], half[2], TriangleHighlight, angle, centre, 1);
        surface.DrawTriangle(half[0], half[1], half[2], TriangleFillOutlined, angle, centre, 1);
    }
}

}  // namespace

bool ResizeWindowSplit(const MailboxAddress& owner, int delta, int minimum)
{
    int mode = 0;
    int group = 0;
    if (!CurrentGroup(mode, group) || PaneCountOf(mode, group) != 2) return false;
    TextString name;
    int16_t tag = 0;
    int16_t focused = 0;
    if (DataStorageGetGroupName(mode, group, name, tag) != DataStorageDone) return false;
    if (DataStorageGetFocusedPane(mode, group, focused) != DataStorageDone) return false;
    StoredPaneCopy panes[2];
    int left = -1;
    for (int n = 0; n < 2; ++n) {
        StoredPaneCopy& pane = panes[n];
        if (DataStorageGetPane(mode, group, n, pane.key, pane.position, pane.size, pane.flags) != DataStorageDone)
            return false;
        if (left < 0 && pane.position.x == 0 && pane.position.y == 0) left = n;
    }
    if (left < 0) return false;
    const int split = panes[left].position.x + panes[left].size.x;
    // Two panes stacked, or apart, have no split between them to move.
    if (panes[1 - left].position.x != split) return false;
    const bool moves = (delta < 0 && split > minimum) || (delta > 0 && split < DisplaySide - minimum);
    if (!moves) return false;
    panes[left].size.x = static_cast<int16_t>(panes[left].size.x + delta);
    for (StoredPaneCopy& pane : panes) {
        if (pane.position.x != split) continue;
        pane.position.x = static_cast<int16_t>(pane.position.x + delta);
        pane.size.x = static_cast<int16_t>(pane.size.x - delta);
    }
    DataStorageDeleteGroup(mode, group);
    for (const StoredPaneCopy& pane : panes) {
        int16_t index = 0;
        DataStorageAddPane(mode, group, pane.key, pane.position, pane.size, pane.flags, index);
    }
    DataStorageSetFocusedPane(mode, group, focused);
    DataStorageSetGroupName(mode, group, name, tag);
    DataStorageCloseGroup(mode, group);
    GroupManagerClient(owner).LoadGroup(mode, group);
    return true;
}

bool GroupHasTwoWindows(Point viewSize, const MailboxAddress&)
{
    if (viewSize.x >= DisplaySide) return false;
    int mode = 0;
    int group = 0;
    return CurrentGroup(mode, group) && PaneCountOf(mode, group) == 2;
}

void ResizeWindowSideKey(Screen& view, bool pressed, int delta, int minimum)
{
    if (!pressed)
        view.toneGiven = 0;
    else if (!ResizeWindowSplit(view.owner, delta, minimum))
        view.RefuseKey();
}

void AddMenuEntriesAroundResize(std::span<const ResizeMenuEntry> before, ResizeMenuEntry resize,
                                std::span<const ResizeMenuEntry> after, Point viewSize, const MailboxAddress& owner)
{
    for (const ResizeMenuEntry& entry : before) MenuServerAddEntry(entry.item, entry.position);
    if (GroupHasTwoWindows(viewSize, owner)) MenuServerAddEntry(resize.item, resize.position);
    for (const ResizeMenuEntry& entry : after) MenuServerAddEntry(entry.item, entry.position);
}

void DrawResizeHandle(bool active, bool blinkOn, Point position, Point size, Surface& surface)
{
    if (!active || !blinkOn || !ResizeWindowMode) return;
    const int x = position.x >= 1 ? position.x : position.x + size.x - 1;
    const int y = position.y + size.y / 2;
    surface.SetClip(ClipRect{0, 0, DisplaySide - 1, DisplaySide - 1});
    surface.SetColourCode(ColourRoleBackground, HandleOutlineCode);
    surface.SetColourCode(ColourRoleForeground, HandleOutlineCode);
    surface.SetColourCode(ColourRoleBevelInnerTopLeft, HandleHighlightCode);
    DrawArrow(surface, Point(static_cast<int16_t>(x - HandleOffset), static_cast<int16_t>(y)), -ArrowAngle);
    DrawArrow(surface, Point(static_cast<int16_t>(x + HandleOffset), static_cast<int16_t>(y)), ArrowAngle);
    surface.SetColour(ColourRoleBackground, StandardBackgroundColour);
    surface.SetColour(ColourRoleBevelInnerTopLeft, StandardBevelColour);
}
