/*
 * Shows a progress box for a file copy: the file name over a bar whose percentage comes from the
 * progress function, called with the parent, at Load and on each event 26. EXIT only gives the
 * error tone; the screen that copies closes the box.
 */
#include "screens/frmCopying.h"

#include <algorithm>

#include "runtime/TextMarkup.h"

const TextGroup CopyingTexts[CopyingTextCount] = {
    // CopyingTextTitle
    {{Markup<"Copying...">, Markup<"Copie...">, Markup<"Kopieren...">, Markup<"Copiando...">,
      Markup<"Copia in corso...">, Markup<"Kopierer...">, Markup<"Kopierar...">, Markup<"Копирование...">,
      Markup<"Kopírování...">, Markup<"Kopiëren...">, Markup<"Kopioidaan...">}},
    // CopyingTextFileName
    {{Markup<"File Name">, Markup<"Nom du fichier">, Markup<"Dateiname">, Markup<"Nombre de archivo">,
      Markup<"Nome file">, Markup<"Filnavn">, Markup<"Filnamn">, Markup<"Имя файла">, Markup<"Název souboru">,
      Markup<"Bestandsnaam">, Markup<"Tiedostonimi">}},
};

namespace {

constexpr Point ScreenSize{209, 81};
constexpr int Font = 11;
constexpr int32_t Events[] = {CopyingProgressEvent};

const ControlDescriptor Table[CopyingSlotCount] = {
    {ControlKindTitle, CopyingTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &CopyingTexts[CopyingTextTitle], nullptr},
    {ControlKindProgressBar, CopyingBarSlot, NeighbourEdge, NeighbourEdge, NeighbourEdge, NeighbourEdge, 0, Font, 8,
     24, 193, 41, &CopyingTexts[CopyingTextFileName], nullptr},
};

// The whole percentage of total that done is, 0 to 100; 0 for a total of 0 or below.
int16_t Percent(int32_t done, int32_t total)
{
    if (total <= 0) return 0;
    // The percentage is worked in double, so done times 100 cannot overflow int32. Example: 50 of
    // 200 gives 25; 250 of 200 gives 125, clamped to 100; a negative done clamps to 0.
    const double percent = done * 100.0 / total;
    return static_cast<int16_t>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace

frmCopying::frmCopying(Screen& parent, const TextString& name, int32_t count, CopyingProgress function)
    : Screen(parent, CopyingScreenKey, Point(0, 0), ScreenSize, 1), fileName(name), total(count), progress(function)
{
    // A one-entry event list naming event 26.
    eventList = Events;
    eventCount = 1;
}

ProgressBar* frmCopying::Bar() const { return dynamic_cast<ProgressBar*>(ControlAt(CopyingBarSlot)); }

void frmCopying::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = CopyingSlotCount;
    BuildForm(Table);
}

void frmCopying::Load()
{
    if (ProgressBar* bar = Bar()) bar->SetText(fileName);
    UpdateProgress();
    focus = -1;
}

void frmCopying::UpdateProgress()
{
    ProgressBar* bar = Bar();
    if (bar == nullptr) return;
    // With no progress function or no parent, done counts as 0, so the bar shows 0 %.
    const int32_t done = progress != nullptr && parent ? progress(*parent) : 0;
    bar->value = Percent(done, total);
}

void frmCopying::OnExitKey(bool pressed)
{
    // Only the tone: the screen is not completed, so the box stays.
    if (!pressed) PlayErrorTone();
}

void frmCopying::OnGeneratorEvent(int event)
{
    // Any other generator event is ignored.
    if (event != CopyingProgressEvent) return;
    UpdateProgress();
    RequestOverlayRedraw();
}
