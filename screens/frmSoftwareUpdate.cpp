/*
 * Shows upload progress on a page that cannot be left. TakeUploadSnapshot copies the receiver's
 * fields under the kernel lock, and UploadStatusOf turns that copy into a status line and a
 * percentage. Paint draws both on each repaint. Load holds the alert queue and closes menus,
 * overlays and chart views before anything else can draw, and OnClose undoes both steps in
 * reverse. A status that differs from the one drawn at the previous paint triggers an overlay
 * redraw request.
 */
#include "screens/frmSoftwareUpdate.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "graphics/DrawingConstants.h"
#include "kernel/KernelLock.h"
#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"
#include "ui/AlertQueue.h"
#include "ui/FormControls.h"
#include "ui/MenuStack.h"
#include "windowing/GroupManagerClient.h"

namespace {

// --- Texts -----------------------------------------------------------------------------------

const TextGroup TitleText = {
    {Markup<"Software Update">, Markup<"Mise à jour du logiciel">, Markup<"Software-Update">,
     Markup<"Actualización de software">, Markup<"Aggiornamento software">, Markup<"Softwareopdatering">,
     Markup<"Programuppdatering">, Markup<"Обновление ПО">, Markup<"Aktualizace softwaru">,
     Markup<"Software-update">, Markup<"Ohjelmistopäivitys">}};

const TextGroup MessageCaption = {
    {Markup<"A software update is in progress...">, Markup<"Mise à jour du logiciel en cours...">,
     Markup<"Software-Update läuft...">, Markup<"Actualización de software en curso...">,
     Markup<"Aggiornamento software in corso...">, Markup<"Softwareopdatering i gang...">,
     Markup<"Programuppdatering pågår...">, Markup<"Идёт обновление ПО...">,
     Markup<"Probíhá aktualizace softwaru...">, Markup<"Software-update wordt uitgevoerd...">,
     Markup<"Ohjelmistopäivitys käynnissä...">}};

const TextGroup ProgressCaption = {
    {Markup<"Progress">, Markup<"Progression">, Markup<"Fortschritt">, Markup<"Progreso">, Markup<"Avanzamento">,
     Markup<"Fremskridt">, Markup<"Förlopp">, Markup<"Прогресс">, Markup<"Prubeh">, Markup<"Voortgang">,
     Markup<"Edistyminen">}};

// The status line's English-only pieces.
struct StatusTexts {
    const char* crcFailed;
    const char* notStored;
    const char* wrongProduct;
};
// The wrong-product text takes four %d values: the received type and code, then the expected ones.
constexpr StatusTexts Status = {"CRC Failed", "Not enough memory", "Wrong product (%d,%d != %d,%d)"};

// --- Form ------------------------------------------------------------------------------------

constexpr int8_t FormFont = 11;
constexpr int8_t Edge = NeighbourEdge;

const ControlDescriptor FormTable[frmSoftwareUpdate::SlotCount] = {
    {ControlKindTitle, 0, 0, 0, 0, 0, 0, FormFont, 0, 0, 0, 0, &TitleText, nullptr},
    {ControlKindTextLabel, 1, Edge, Edge, Edge, Edge, TextLabelCentre, FormFont, 8, 160, 305, 25, &MessageCaption,
     nullptr},
    {ControlKindProgressBar, 2, Edge, Edge, Edge, Edge, 0, FormFont, 16, 196, 289, 45, &ProgressCaption, nullptr},
};

constexpr Point PageSize{320, 320};
constexpr int32_t PageEvents[] = {1};
// The status line's offset, in pixels, from the page's top-left corner.
constexpr int StatusOffset = 20;
// The product the status compares with, as the numbers are shown.
constexpr int ExpectedType = UploadProductType;
constexpr int ExpectedCode = UploadProductCode;

void Format(UploadStatus& status, const char* format, auto... values)
{
    // snprintf cuts the text to fit the 48-byte buffer and always terminates it, so a long text is
    // truncated, never overrun.
    std::snprintf(status.text, sizeof status.text, format, values...);
}

void ShowCount(UploadStatus& status, int32_t received, int32_t expected)
{
    Format(status, "%ld/%ld", static_cast<long>(received), static_cast<long>(expected));
    // The product is widened to 64 bits so received * 100 cannot overflow, and a zero or negative
    // expected count leaves the percent at 0. Example: 3000 of 12000 gives the text 3000/12000 and
    // 25.
    if (expected > 0) status.percent = static_cast<int16_t>(static_cast<int64_t>(received) * 100 / expected);
}

}  // namespace

bool UploadStatus::operator==(const UploadStatus& other) const
{
    // Two statuses are equal only when both the percent and the text match; Paint uses this to
    // skip repeated redraws.
    return percent == other.percent && std::strcmp(text, other.text) == 0;
}

UploadSnapshot TakeUploadSnapshot(const UploadReceiver& receiver)
{
    UploadSnapshot s;
    // All seven fields are copied under one lock, so the status is built from a single consistent
    // moment.
    KernelLock();
    s.headerReceived = receiver.headerReceived;
    s.wrongProduct = receiver.wrongProduct;
    s.productType = receiver.productType;
    s.productCode = receiver.productCode;
    s.lastBlock = receiver.lastBlock;
    s.expectedLength = receiver.expectedLength;
    s.bytesReceived = receiver.bytesReceived;
    KernelUnlock();
    return s;
}

UploadStatus UploadStatusOf(const UploadSnapshot& s)
{
    UploadStatus status;
    // Before the rest: a header for another product leaves no length to divide by.
    if (s.wrongProduct) {
        // int{} widens the byte fields to match the %d conversions.
        Format(status, Status.wrongProduct, int{s.productType}, int{s.productCode}, ExpectedType, ExpectedCode);
    } else if (s.headerReceived) {
        ShowCount(status, s.bytesReceived, s.expectedLength);
    } else if (s.lastBlock == UploadBlockVerified) {
        // A verified block shows the received count over itself, so the bar reaches 100. With zero
        // bytes received, it shows 0/0 and the bar stays at 0.
        ShowCount(status, s.bytesReceived, s.bytesReceived);
    } else if (s.lastBlock == UploadBlockFailed) {
        Format(status, "%s", Status.crcFailed);
    } else if (s.lastBlock == UploadBlockNotStored) {
        Format(status, "%s", Status.notStored);
    }
    // When no case matches, the line is empty and the percent is 0.
    return status;
}

frmSoftwareUpdate::frmSoftwareUpdate(const ScreenCreateParams& params)
    : Screen(PlacedScreenParams(params, PageSize, 1))
{
}

void frmSoftwareUpdate::Build()
{
    controls = slots_;
    neighbours = rows_;
    controlCount = SlotCount;
    BuildForm(FormTable);
    eventList = PageEvents;
    // The count follows the array's size, so adding an event needs no other change.
    eventCount = static_cast<int16_t>(std::size(PageEvents));
}

void frmSoftwareUpdate::Load()
{
    focus = -1;
    // With no neighbour table, no key can move focus between the controls.
    neighbours = nullptr;
    // Before the overlays close: a pop-up the queue pushes after this could not be closed.
    AlertQueue::Instance().Hold(true);
    MenuServerClient().CloseAll();
    GroupManagerClient(owner).CloseOverlays();
    EventGeneratorReleaseChartViews();
}

void frmSoftwareUpdate::OnClose()
{
    // This reverses Load: the chart views come back first, then the queue is released.
    EventGeneratorRegisterChartViews();
    AlertQueue::Instance().Hold(false);
}

void frmSoftwareUpdate::Paint()
{
    const UploadStatus status = UploadStatusOf(TakeUploadSnapshot(EventGeneratorServer::Instance().upload));
    // The bar's value is set before Screen::Paint, so the bar is drawn at the current percentage.
    if (auto* bar = static_cast<ProgressBar*>(ControlAt(SlotProgress))) bar->value = status.percent;
    Screen::Paint();
    // The status line is drawn after the base paint so it lies over the controls, clipped to the
    // page's rectangle.
    if (surface) {
        surface->SetClip(ToClipRect(position.x, position.y, bottomRight.x, bottomRight.y));
        surface->DrawText(position.x + StatusOffset, position.y + StatusOffset, TextString::FromCString(status.text),
                          TextTwoTone, 0);
    }
    // After the first paint, an unchanged status requests no overlay redraw.
    if (painted_ && status == shown_) return;
    painted_ = true;
    shown_ = status;
    RequestOverlayRedraw();
}

void frmSoftwareUpdate::Refuse(bool pressed)
{
    // Only the press sounds the tone; the release is silent.
    if (pressed) PlayErrorTone();
}

void frmSoftwareUpdate::OnUpKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnDownKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnLeftKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnRightKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnEnterKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnExitKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnPagesKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnMenuKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnZoomInKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnZoomOutKey(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnZoomBothKeys(bool pressed) { Refuse(pressed); }
void frmSoftwareUpdate::OnSpareKey(bool pressed) { Refuse(pressed); }
