/*
 * Runs the hidden system information page. The static Form table lays out a CPU clock field, a
 * title, three caption boxes, six figure labels and a history box, and Build hands this object's
 * slot and neighbour arrays to BuildForm for that table. Each Paint pulls six figures through the
 * virtual ReadFigures, writes each into its label as a number and a word, paints the form, and
 * then draws the monitor ring over the history box. Load only sets up the clock field, and
 * OnControlChanged ignores every edit, so the page changes no state outside itself.
 */
#include "screens/frmSystemInformation.h"

#include <algorithm>
#include <cstdint>

#include "graphics/DrawingConstants.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/ArenaHeap.h"
#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/SharedHandle.h"
#include "ui/Fields.h"

namespace {

// --- Texts -------------------------------------------------------------------------------------

const TextGroup TitleText{{Markup<"Internal System Information">, Markup<"Informations système internes">,
                           Markup<"Interne Systeminformationen">, Markup<"Información interna del sistema">,
                           Markup<"Informazioni interne di sistema">, Markup<"Intern systeminformation">,
                           Markup<"Intern systeminformation">, Markup<"Внутренние сведения о системе">,
                           Markup<"Interní informace o systému">, Markup<"Interne systeeminformatie">,
                           Markup<"Järjestelmän sisäiset tiedot">}};

// Every caption group lists its eleven texts in the same language order as TitleText;
// String(language) picks one, so a new language must be added at the same position in every group.
const TextGroup CpuClockCaption{{Markup<"CPU Clock (MHz)">, Markup<"Fréq. CPU (MHz)">, Markup<"CPU-Takt (MHz)">,
                                 Markup<"Reloj CPU (MHz)">, Markup<"Clock CPU (MHz)">, Markup<"CPU-ur (MHz)">,
                                 Markup<"CPU-klocka (MHz)">, Markup<"Такт ЦП (МГц)">, Markup<"Takt CPU (MHz)">,
                                 Markup<"CPU-klok (MHz)">, Markup<"CPU-kello (MHz)">}};

const TextGroup MailboxesCaption{{Markup<"Mailboxes">, Markup<"Messageries">, Markup<"Postfächer">,
                                  Markup<"Buzones">, Markup<"Caselle">, Markup<"Postkasser">, Markup<"Brevlådor">,
                                  Markup<"Почтовые ящики">, Markup<"Schránky">, Markup<"Postvakken">,
                                  Markup<"Postilaatikot">}};

const TextGroup ResourcesCaption{{Markup<"Resources">, Markup<"Ressources">, Markup<"Ressourcen">, Markup<"Recursos">,
                                  Markup<"Risorse">, Markup<"Ressourcer">, Markup<"Resurser">, Markup<"Ресурсы">,
                                  Markup<"Prostredky">, Markup<"Bronnen">, Markup<"Resurssit">}};

const TextGroup HeapCaption{{Markup<"Heap">, Markup<"Tas">, Markup<"Heap">, Markup<"Montículo">, Markup<"Heap">,
                             Markup<"Hob">, Markup<"Heap">, Markup<"Куча">, Markup<"Halda">, Markup<"Heap">,
                             Markup<"Keko">}};

const TextGroup HistoryCaption{{Markup<"History">, Markup<"Historique">, Markup<"Verlauf">, Markup<"Historial">,
                                Markup<"Cronologia">, Markup<"Historik">, Markup<"Historik">, Markup<"История">,
                                Markup<"Historie">, Markup<"Geschiedenis">, Markup<"Historia">}};

// The words after a count in use and after its peak.
const TextGroup UsedWord{{Markup<"Used">, Markup<"pris">, Markup<"belegt">, Markup<"en uso">, Markup<"in uso">,
                          Markup<"brugt">, Markup<"i bruk">, Markup<"занято">, Markup<"obsaz.">,
                          Markup<"bezet">, Markup<"käyt.">}};

// ShowFigure takes PeakWord when its peak flag is set and UsedWord otherwise.
const TextGroup PeakWord{{Markup<"Peak">, Markup<"max.">, Markup<"Spitze">, Markup<"pico">, Markup<"picco">,
                          Markup<"top">, Markup<"topp">, Markup<"пик">, Markup<"spicka">, Markup<"piek">,
                          Markup<"huippu">}};

// --- Form --------------------------------------------------------------------------------------

constexpr Point FormSize{320, 320};
// Every descriptor in Form uses this font.
constexpr int8_t FormFont = 11;
// The clock field gives Edge in all four neighbour entries; each other descriptor names its own
// slot number in all four.
constexpr int8_t Edge = NeighbourEdge;

// The plot inside the "History" box: its base two pixels above the bottom edge, its top clear of
// the caption, its columns two pixels inside the side edges.
constexpr int PlotInset = 2;
// The plot's height is the box's bottom minus its top minus this room. With a top of 168 and a
// bottom of 313, the height is 134 and the base is 311.
constexpr int PlotCaptionRoom = 11;
// Passed to SetColour as the foreground before any column is drawn.
constexpr int PlotColour = 7;

// A handle count of 200 or more fills the plot's height. Sources that are neither heap bytes nor
// handles use KernelWordScale, so a sample of 100 fills it.
constexpr int HandleScale = 200;
constexpr int KernelWordScale = 100;

}  // namespace

using S = frmSystemInformation;

// Twelve entries, one for each slot, listed in slot order and each carrying its own Slot value.
const ControlDescriptor frmSystemInformation::Form[SlotCount] = {
    {ControlKindNumberField, S::SlotCpuClock, Edge, Edge, Edge, Edge, 0, FormFont, 8, 32, 144, 49, &CpuClockCaption,
     nullptr},
    {ControlKindTitle, S::SlotTitle, 1, 1, 1, 1, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
    {ControlKindBoxItem, S::SlotMailboxBox, 2, 2, 2, 2, 0, FormFont, 168, 24, 145, 65, &MailboxesCaption, nullptr},
    {ControlKindBoxItem, S::SlotResourceBox, 3, 3, 3, 3, 0, FormFont, 8, 96, 144, 65, &ResourcesCaption, nullptr},
    {ControlKindBoxItem, S::SlotHeapBox, 4, 4, 4, 4, 0, FormFont, 168, 96, 144, 65, &HeapCaption, nullptr},
    {ControlKindTextLabel, S::SlotMailboxesUsed, 5, 5, 5, 5, 0, FormFont, 176, 40, 129, 17, nullptr, nullptr},
    {ControlKindTextLabel, S::SlotMailboxPeak, 6, 6, 6, 6, 0, FormFont, 176, 64, 129, 17, nullptr, nullptr},
    {ControlKindTextLabel, S::SlotHandlesUsed, 7, 7, 7, 7, 0, FormFont, 16, 112, 129, 17, nullptr, nullptr},
    {ControlKindTextLabel, S::SlotHeapUsed, 8, 8, 8, 8, 0, FormFont, 176, 112, 129, 17, nullptr, nullptr},
    {ControlKindTextLabel, S::SlotHandlePeak, 9, 9, 9, 9, 0, FormFont, 16, 136, 129, 17, nullptr, nullptr},
    {ControlKindTextLabel, S::SlotHeapPeak, 10, 10, 10, 10, 0, FormFont, 176, 136, 129, 17, nullptr, nullptr},
    {ControlKindBoxItem, S::SlotHistoryBox, 11, 11, 11, 11, 0, FormFont, 8, 168, 305, 145, &HistoryCaption, nullptr},
};

// Only placement happens here, through PlacedScreenParams with the 320 x 320 FormSize; no control
// exists until Build runs.
frmSystemInformation::frmSystemInformation(const ScreenCreateParams& params)
    : Screen(PlacedScreenParams(params, FormSize, 1))
{
}

// A sample equal to the returned scale fills the whole plot height. A handle sample of 50 against
// the scale of 200 fills a quarter of it.
int frmSystemInformation::HistoryScale(int32_t source)
{
    switch (source) {
    case HistoryHeapBytes: return ArenaSize;
    case HistoryHandlesInUse: return HandleScale;
    default: return KernelWordScale;
    }
}

// The arrays must be assigned before BuildForm, which fills up to controlCount entries of them
// from Form.
void frmSystemInformation::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(Form);
}

void frmSystemInformation::Load()
{
    // A missing or not-yet-built control leaves the field unset, without error.
    auto* field = static_cast<NumberField*>(ControlAt(SlotCpuClock));
    if (field == nullptr) return;
    // The range is 0 to CpuClockMaximum. The shown value is never read back or stored.
    field->SetRange(0, CpuClockMaximum, 0, false);
    field->SetValue(CpuClockShown);
}

// Deliberately empty: an edit to the clock field triggers nothing.
void frmSystemInformation::OnControlChanged(int) {}

// Each figure comes from a separate call, so the six are not one snapshot: a count can change
// between the read of its value and the read of its peak. The function is virtual so that a
// subclass can supply other figures.
void frmSystemInformation::ReadFigures(SystemFigures& out) const
{
    out.mailboxes = MailboxRegistry::MailboxCount();
    out.mailboxPeak = MailboxRegistry::PeakMailboxCount();
    out.handles = HandleServerGetUsedCount();
    out.handlePeak = HandleServerGetPeakCount();
    out.heapBytes = HeapBytesInUse();
    out.heapPeak = HeapPeakBytes();
}

// Copies the whole ring into out; here out is the history_ member.
void frmSystemInformation::ReadHistory(SystemMonitorHistory& out) const { SystemMonitor::GetHistory(out); }

// Builds, for example, "12 Used" or "40 Peak" in the current language. A slot with no control is
// skipped silently.
void frmSystemInformation::ShowFigure(int slot, int value, bool peak)
{
    Control* label = ControlAt(slot);
    if (label == nullptr) return;
    TextString text;
    text.AppendInt(value);
    text.AppendChar(' ');
    text.Append((peak ? PeakWord : UsedWord).String(language));
    label->SetText(text);
}

// The labels get their text before Screen::Paint so that this paint draws the fresh figures. The
// plot comes last so that it lies over the painted history box.
void frmSystemInformation::Paint()
{
    SystemFigures figures;
    ReadFigures(figures);
    ShowFigure(SlotMailboxesUsed, figures.mailboxes, false);
    ShowFigure(SlotMailboxPeak, figures.mailboxPeak, true);
    ShowFigure(SlotHandlesUsed, figures.handles, false);
    ShowFigure(SlotHandlePeak, figures.handlePeak, true);
    ShowFigure(SlotHeapUsed, figures.heapBytes, false);
    ShowFigure(SlotHeapPeak, figures.heapPeak, true);
    Screen::Paint();
    PaintHistory();
}

// Draws nothing if the box or the surface is missing. The ring is copied into history_ on every
// paint.
void frmSystemInformation::PaintHistory()
{
    const Control* box = ControlAt(SlotHistoryBox);
    if (box == nullptr || !surface) return;
    ReadHistory(history_);
    const int scale = HistoryScale(history_.source);
    const int base = box->bottom - PlotInset;
    const int height = box->bottom - box->y - PlotCaptionRoom;
    Surface& s = *surface;
    s.SetColour(ColourRoleForeground, PlotColour);
    // Clamping keeps a bad newest index inside the ring before the first sample is read.
    int index = std::clamp<int>(history_.newest, 0, SystemMonitorHistorySize - 1);
    // Draws one column per sample from the right inset leftward. It stops when the walk reaches
    // the oldest index, which is never drawn, or when the left inset is passed. If newest equals
    // oldest, nothing is drawn.
    for (int x = box->right - PlotInset; index != history_.oldest && x >= box->x + PlotInset; --x) {
        // A negative sample draws as 0 and one above scale draws as scale, so every line stays
        // inside the box.
        const int64_t sample = std::clamp<int64_t>(history_.ring[index], 0, scale);
        // The product is taken in 64 bits because a heap-byte sample times the height can exceed
        // an int. With a scale of 100, a height of 134 and a sample of 50, the line runs from
        // base-67 to base.
        s.DrawVerticalLine(x, base - static_cast<int>(sample * height / scale), base);
        // Steps back one slot, wrapping from 0 to SystemMonitorHistorySize-1 without going
        // negative.
        index = (index + SystemMonitorHistorySize - 1) % SystemMonitorHistorySize;
    }
}
