/*
 * Screen for choosing which overlay data fields the focused pane shows, and at what size. Load
 * finds the pane's overlay slot and reads its shown list. Rebuild lists the shown, drawable items
 * first, each with a check mark, then every other field unchecked. Enter toggles the selected
 * field in or out of the shown list. Left and right step the size of the selected row. Exit saves
 * the list to the slot, notifies storage and reloads the group's settings.
 */
#include "sonar/frmOverlayDataShown.h"

#include "graphics/GraphicsServer.h"
#include "runtime/TextMarkup.h"
#include "services/DataStorage.h"
#include "sonar/OverlayDataPainter.h"
#include "sonar/OverlayDataSlots.h"
#include "ui/MultiColumnList.h"
#include "ui/OptionSelector.h"
#include "windowing/GroupManagerClient.h"

namespace {

constexpr int ListFont = 11;
// The check mark of font page 0.
constexpr uint8_t MarkCharacter = 0x80;
constexpr int16_t LabelColumnRight = 600;

constexpr ControlDescriptor FormTable[] = {
    {ControlKindMultiColumnList, frmOverlayDataShown::ListSlot, 0, 0, 0, 0, 1, ListFont, 8, 19, 305, 240, nullptr,
     nullptr},
    {ControlKindOptionSelector, frmOverlayDataShown::SizeSlot, 0, 0, 0, 0, 0, ListFont, 8, 264, 305, 46,
     &OverlayDataShownTexts[OverlayShownTextDataSize], nullptr},
    {ControlKindTitle, frmOverlayDataShown::TitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     &OverlayDataShownTexts[OverlayShownTextTitle], nullptr},
};

// Position, size and centring are overridden whatever the caller passes: a 320 x 320 screen at the
// origin.
ScreenCreateParams FullDisplay(const ScreenCreateParams& params)
{
    ScreenCreateParams placed = params;
    placed.position = Point(0, 0);
    placed.size = Point(320, 320);
    placed.centre = 1;
    return placed;
}

// The view in the focused pane of the current group; {0, 8, 0} where there is none.
void FocusedPane(int& mode, int& group, ViewKey& key)
{
    // Each call feeds the next: mode, then group, then focused pane, then that pane's view key.
    // The pane's position, size and flags are discarded.
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    int16_t pane = 0;
    DataStorageGetFocusedPane(mode, group, pane);
    Point position;
    Point size;
    int16_t flags = 0;
    DataStorageGetPane(mode, group, pane, key, position, size, flags);
}

}  // namespace

// Indexed by the OverlayShownText values; String(language) picks one of each group's eleven
// strings.
const TextGroup OverlayDataShownTexts[OverlayShownTextCount] = {
    // OverlayShownTextTitle
    {{Markup<"Overlay Data Shown">, Markup<"Données affichées">, Markup<"Angezeigte Overlay-Daten">,
      Markup<"Datos superpuestos">, Markup<"Dati in sovrimpressione">, Markup<"Viste overlaydata">,
      Markup<"Visade överlagringsdata">, Markup<"Данные поверх экрана">, Markup<"Zobrazená data prekryvu">,
      Markup<"Getoonde overlaygegevens">, Markup<"Näytettävät tiedot">}},
    // OverlayShownTextDataSize
    {{Markup<"Data Size">, Markup<"Taille des données">, Markup<"Datengröße">, Markup<"Tamaño de datos">,
      Markup<"Dimensione dati">, Markup<"Datastørrelse">, Markup<"Datastorlek">, Markup<"Размер данных">,
      Markup<"Velikost dat">, Markup<"Gegevensgrootte">, Markup<"Tietojen koko">}},
    // OverlayShownTextSmall
    {{Markup<"Small">, Markup<"Petit">, Markup<"Klein">, Markup<"Pequeño">, Markup<"Piccolo">, Markup<"Lille">,
      Markup<"Liten">, Markup<"Мелкий">, Markup<"Malý">, Markup<"Klein">, Markup<"Pieni">}},
    // OverlayShownTextMedium
    {{Markup<"Medium">, Markup<"Moyen">, Markup<"Mittel">, Markup<"Mediano">, Markup<"Medio">, Markup<"Mellem">,
      Markup<"Mellan">, Markup<"Средний">, Markup<"Strední">, Markup<"Middel">, Markup<"Keskikoko">}},
    // OverlayShownTextLarge
    {{Markup<"Large">, Markup<"Grand">, Markup<"Groß">, Markup<"Grande">, Markup<"Grande">, Markup<"Stor">,
      Markup<"Stor">, Markup<"Крупный">, Markup<"Velký">, Markup<"Groot">, Markup<"Suuri">}},
};

frmOverlayDataShown::frmOverlayDataShown(const ScreenCreateParams& params) : Screen(FullDisplay(params)) {}

MultiColumnList* frmOverlayDataShown::List() const
{
    // Null when the slot holds no list; every caller checks for it.
    return dynamic_cast<MultiColumnList*>(ControlAt(ListSlot));
}

OptionSelector* frmOverlayDataShown::SizeSelector() const
{
    return dynamic_cast<OptionSelector*>(ControlAt(SizeSlot));
}

void frmOverlayDataShown::Build()
{
    // Points the base screen's storage at this form's arrays; BuildForm fills them, so this must
    // come first.
    controls = slots;
    neighbours = rows;
    controlCount = SlotCount;
    BuildForm(FormTable);
}

void frmOverlayDataShown::Load()
{
    if (OptionSelector* selector = SizeSelector()) {
        // Small, Medium and Large are added in order, so OnControlChanged uses the selector's
        // index directly as an item size.
        for (int text = OverlayShownTextSmall; text <= OverlayShownTextLarge; ++text)
            selector->AddOption(OverlayDataShownTexts[text].String(language), 1);
    }
    int mode = 0;
    int group = 0;
    ViewKey key;
    FocusedPane(mode, group, key);
    overlaySlot = static_cast<int16_t>(GetOverlayDataSlot(mode, group, key));
    LoadOverlayDataList(owner, overlaySlot, shownList);
    Rebuild();
    OnEnterKey(true);
    OnEnterKey(false);
}

void frmOverlayDataShown::Rebuild()
{
    MultiColumnList* list = List();
    if (list == nullptr) return;
    // The selection and scroll are saved before Clear and restored afterwards, so toggling a row
    // keeps the cursor in place.
    const int selected = list->selected;
    const int first = list->firstVisible;
    list->Clear();
    list->enterToScreen = 1;
    list->EnableHorizontalScroll(false);
    const TextString mark = TextString::FromCell(MakeCell(MarkCharacter));
    Point markSize;
    GraphicsMeasureText(ListFont, mark, markSize);
    // The mark column runs from 0 to the mark's width + 2, and the label column from width + 3 to
    // 600. For example, a 10-pixel mark gives 0..12 and 13..600.
    list->AddColumn(ColumnKindText, 0, static_cast<int16_t>(markSize.x + 2), ListFont, nullptr, nullptr, 0);
    list->AddColumn(ColumnKindText, static_cast<int16_t>(markSize.x + 3), LabelColumnRight, ListFont, nullptr, nullptr,
                    0);

    displayList.Clear();
    bool shown[OverlayFieldCount] = {};
    // First pass: drawable shown items in list order, with shownIndexOfRow holding each row's
    // index into shownList. Undrawable items get no row but stay in shownList, so they are still
    // saved.
    for (int i = 0; i < shownList.Count() && displayList.Count() < RowLimit; ++i) {
        const OverlayDataItem& item = shownList.At(i);
        if (!item.Drawable() || !displayList.Append(item)) continue;
        shownIndexOfRow[displayList.Count() - 1] = static_cast<int16_t>(i);
        shown[item.field] = true;
    }
    // Second pass: every field not already shown, as Small and with index -1. Both passes stop at
    // RowLimit.
    for (int field = 0; field < OverlayFieldCount && displayList.Count() < RowLimit; ++field) {
        if (shown[field] || !displayList.Append(OverlayDataItem{field, OverlaySizeSmall})) continue;
        shownIndexOfRow[displayList.Count() - 1] = -1;
    }
    for (int row = 0; row < displayList.Count(); ++row) {
        list->AddCell(0, shownIndexOfRow[row] >= 0 ? mark : TextString(), 1);
        list->AddCell(1, OverlayDataFieldTable[displayList.At(row).field].longLabel->String(language), 1);
    }
    list->Select(selected, false);
    list->ScrollTo(first);
    // Brings the size selector in line with the restored selection.
    OnControlChanged(ListSlot);
}

int frmOverlayDataShown::SelectedShownIndex() const
{
    const MultiColumnList* list = List();
    // -1 for no valid selection, and also for an unshown row.
    if (list == nullptr || list->selected < 0 || list->selected >= displayList.Count()) return -1;
    return shownIndexOfRow[list->selected];
}

void frmOverlayDataShown::OnControlChanged(int slot)
{
    MultiColumnList* list = List();
    OptionSelector* selector = SizeSelector();
    if (list == nullptr || selector == nullptr) return;
    const int row = list->selected;
    if (row < 0 || row >= displayList.Count()) return;
    const int shownIndex = SelectedShownIndex();
    if (slot == ListSlot) {
        // An unshown row shows Small. A size changed on an unshown row is kept on its display row,
        // so that size goes with it if Enter later appends it.
        selector->SetIndex(shownIndex >= 0 ? shownList.At(shownIndex).size : OverlaySizeSmall);
    } else if (slot == SizeSlot) {
        displayList.At(row).size = selector->GetIndex();
        if (shownIndex >= 0) shownList.At(shownIndex).size = selector->GetIndex();
    }
}

void frmOverlayDataShown::OnEditEnter(int slot)
{
    const MultiColumnList* list = List();
    if (slot != ListSlot || list == nullptr || list->selected < 0 || list->selected >= displayList.Count()) return;
    const int shownIndex = SelectedShownIndex();
    if (shownIndex >= 0) {
        // Removal shifts later indices; Rebuild recomputes shownIndexOfRow from scratch.
        shownList.RemoveAt(shownIndex);
    } else if (shownList.Count() >= OverlayDataCountLimit - 1 || !shownList.Append(displayList.At(list->selected))) {
        PlayErrorTone();
        return;
    }
    Rebuild();
}

void frmOverlayDataShown::StepSize(bool pressed, bool right)
{
    OptionSelector* selector = SizeSelector();
    if (selector == nullptr) return;
    if (right)
        selector->OnRightKey(pressed);
    else
        selector->OnLeftKey(pressed);
    // The selector steps first, then its new index is copied to the selected row.
    OnControlChanged(SizeSlot);
    RequestOverlayRedraw();
}

void frmOverlayDataShown::OnLeftKey(bool pressed) { StepSize(pressed, false); }

void frmOverlayDataShown::OnRightKey(bool pressed) { StepSize(pressed, true); }

void frmOverlayDataShown::OnExitKey(bool pressed)
{
    // Acts only on the key's release.
    if (!pressed) Complete();
}

void frmOverlayDataShown::Complete()
{
    // Does nothing once completed is set, so the list is not saved again.
    if (completed) return;
    // Save, notify, reload, in that order, so the reload sees the saved list.
    SaveOverlayDataList(owner, overlaySlot, shownList);
    DataStorageNotifyChange(OverlayDataRecordKey, overlaySlot);
    GroupManagerClient(owner).ReloadSettings();
    Screen::Complete();
}
