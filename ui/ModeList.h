// The mode list: the modes of the stored layout and, in each mode, its windows (the stored groups
// the user may pick), in the order the user sees them, with the widths the mode window lays
// itself out by. It belongs to the ModeServer; the GroupManager fills it through ModeServerClient
// whenever it takes the stored layout over, and the mode window reads it.
//
// One static object. Modes are kept in ascending order key, and each mode's windows too; a node
// goes in before the first one with a larger key, so equal keys keep the order they came in.
// Adding an id that is already there renames it and moves it to the place of its new key. Nodes
// are counted heap objects: each list owns its nodes through the next references, the previous
// pointers are plain (no reference cycle). A node someone still holds after ClearModes keeps its
// own windows but no longer walks to its old neighbours: its Next is null.
//
// Widths: a tab is its name's width + 18, a window row its name's width + 20, measured in the
// font of the language's entry of ModeListFonts. The list's widest window row counts only modes
// with more than one window (a mode with one window shows no list), and the window width is the
// larger of that and the sum of the tab widths.
//
// Known limits: a node the heap has no room for is not added; the widths are shorts.
//
// Concurrency: the list has no lock of its own. It is filled and read only on the GroupManager's
// task (the mode window runs there under the screen Mutex); the name measuring takes the graphics
// resource lock, so every operation that adds is task only and may switch tasks.
#pragma once

#include <cstdint>

#include "runtime/CountedObject.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"

// The font of the mode window's names, by language.
extern const int8_t ModeListFonts[LanguageCount];
// The font of language, that of English for a language outside the table.
int ModeListFont(int language);

constexpr int16_t ModeTabPadding = 18;
constexpr int16_t ModeRowPadding = 20;
constexpr int16_t ModeRowHeight = 19;

class ModeWindowItem;
class Mode;
using ModeWindowItemRef = CountedRef<ModeWindowItem, DestroyObject>;
using ModeRef = CountedRef<Mode, DestroyObject>;

// One window (stored group) of a mode.
class ModeWindowItem : public CountedObject {
public:
    int32_t windowId = 0;
    TextString name;
    int16_t rowWidth = 0;
    int16_t orderKey = 0;
    ModeWindowItemRef next;
    ModeWindowItem* previous = nullptr;
};

class Mode : public CountedObject {
public:
    // Unlinks the windows one by one, so a long list is not released by recursion.
    ~Mode() override;

    // The window of windowId, or null.
    ModeWindowItem* FindWindow(int32_t windowId) const;
    // The window after item, the first one for a null item; null after the last.
    ModeWindowItem* NextWindow(const ModeWindowItem* item) const;
    // The window before item, the last one for a null item; null before the first.
    ModeWindowItem* PreviousWindow(const ModeWindowItem* item) const;

    int32_t modeId = 0;
    // The widest row of this mode's windows.
    int16_t widestRow = 0;
    // ModeRowHeight for each window.
    int16_t listHeight = 0;
    TextString name;
    int16_t tabWidth = 0;
    int16_t orderKey = 0;
    int16_t windowCount = 0;
    ModeWindowItemRef windowHead;
    ModeWindowItem* windowTail = nullptr;
    ModeRef next;
    Mode* previous = nullptr;
};

class ModeList {
public:
    // The one list. Any context; takes no lock.
    static ModeList& Instance();

    // Every mode goes (a node still held elsewhere stays alive there, unlinked); the widths go
    // back to 0.
    void Clear();
    // Names a mode: the mode of modeId gets name and orderKey (and moves to its place), else a
    // new mode is added. The widths are brought up to date.
    void AddMode(int32_t modeId, const TextString& name, int16_t orderKey, int language);
    // Names a window of the mode of modeId: the window of windowId gets name and orderKey, else a
    // new window is added; nothing without such a mode. The widths are brought up to date.
    void AddWindow(int32_t modeId, int32_t windowId, const TextString& name, int16_t orderKey, int language);

    // The mode of modeId, or null.
    Mode* Find(int32_t modeId) const;
    // The mode after mode, the first one for a null mode; null after the last (and after a mode
    // no longer in the list).
    Mode* Next(const Mode* mode) const;
    // The mode before mode, the last one for a null mode; null before the first.
    Mode* Previous(const Mode* mode) const;

    int16_t Count() const { return count_; }
    int16_t WidestRow() const { return widestRow_; }
    int16_t TabWidthSum() const { return tabWidthSum_; }
    int16_t WindowWidth() const { return windowWidth_; }

private:
    void Insert(Mode* mode);
    void Unlink(Mode* mode);
    void UpdateWidths();

    int16_t count_ = 0;
    ModeRef head_;
    Mode* tail_ = nullptr;
    int16_t widestRow_ = 0;
    int16_t tabWidthSum_ = 0;
    int16_t windowWidth_ = 0;
};

// The ModeServer's client: an empty object made where the list is filled. Each call runs on the
// GroupManager's task; AddMode and AddWindow measure the name in the GroupManager's language, so
// they take the graphics resource lock and may switch tasks.
class ModeServerClient {
public:
    void ClearModes();
    void AddMode(int32_t modeId, const TextString& name, int16_t orderKey);
    void AddWindow(int32_t modeId, int32_t windowId, const TextString& name, int16_t orderKey);
};
