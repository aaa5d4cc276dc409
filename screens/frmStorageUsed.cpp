/*
 * A small box with no title text that shows how much storage is in use, as a progress bar between
 * "Empty" and "Full" labels. Load reads the usage fraction from DataStorage once, scales it to a
 * percentage for the bar and leaves no slot focused; nothing refreshes it later.
 */
#include "screens/frmStorageUsed.h"

#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"

// Indexed by the StorageUsedText values, which the form table below uses to pick each label.
const TextGroup StorageUsedTexts[StorageUsedTextCount] = {
    // StorageUsedTextBar
    {{Markup<"Storage Used">, Markup<"Mémoire utilisée">, Markup<"Belegter Speicher">, Markup<"Memoria usada">,
      Markup<"Memoria usata">, Markup<"Brugt lager">, Markup<"Använt minne">, Markup<"Занято памяти">,
      Markup<"Pouzitá pamet">, Markup<"Gebruikt geheugen">, Markup<"Käytetty muisti">}},
    // StorageUsedTextEmpty
    {{Markup<"Empty">, Markup<"Vide">, Markup<"Leer">, Markup<"Vacío">, Markup<"Vuoto">, Markup<"Tom">,
      Markup<"Tom">, Markup<"Пусто">, Markup<"Prázdná">, Markup<"Leeg">, Markup<"Tyhjä">}},
    // StorageUsedTextFull
    {{Markup<"Full">, Markup<"Plein">, Markup<"Voll">, Markup<"Lleno">, Markup<"Pieno">, Markup<"Fuld">,
      Markup<"Full">, Markup<"Полно">, Markup<"Plná">, Markup<"Vol">, Markup<"Täysi">}},
};

namespace {

constexpr Point ScreenSize{209, 81};
constexpr int Font = 11;
// The box has no title bar.
constexpr TextGroup NoText{};

// Only the bar lists NeighbourEdge as its neighbours; the title and the labels list 0.
const ControlDescriptor Table[StorageUsedSlotCount] = {
    {ControlKindTitle, StorageUsedTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &NoText, nullptr},
    {ControlKindProgressBar, StorageUsedBarSlot, NeighbourEdge, NeighbourEdge, NeighbourEdge, NeighbourEdge, 0, Font,
     8, 8, 193, 41, &StorageUsedTexts[StorageUsedTextBar], nullptr},
    {ControlKindTextLabel, StorageUsedEmptySlot, 0, 0, 0, 0, TextLabelLeft, Font, 8, 56, 65, 17,
     &StorageUsedTexts[StorageUsedTextEmpty], nullptr},
    {ControlKindTextLabel, StorageUsedFullSlot, 0, 0, 0, 0, TextLabelRight, Font, 136, 56, 57, 17,
     &StorageUsedTexts[StorageUsedTextFull], nullptr},
};

// The fraction of the storage in use; 0 when DataStorage gives none.
float StorageUsage()
{
    void* usage = nullptr;
    DataStorageGetStorageUsage(usage);
    // DataStorage hands back a pointer to a float rather than a value. A null pointer reads as 0,
    // so the bar then shows 0.
    return usage != nullptr ? *static_cast<const float*>(usage) : 0.0f;
}

}  // namespace

frmStorageUsed::frmStorageUsed(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, ScreenSize, 1)) {}

ProgressBar* frmStorageUsed::Bar() const { return dynamic_cast<ProgressBar*>(ControlAt(StorageUsedBarSlot)); }

void frmStorageUsed::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = StorageUsedSlotCount;
    BuildForm(Table);
}

void frmStorageUsed::Load()
{
    // A fraction of 0.456 becomes 45.6, which rounds to 46. A missing bar is skipped.
    if (ProgressBar* bar = Bar()) bar->value = RoundFloatToShort(StorageUsage() * 100.0f);
    // Focus is set to -1 after the bar is filled, so no slot is taken as focused.
    focus = -1;
}
