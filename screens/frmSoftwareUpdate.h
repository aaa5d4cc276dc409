// frmSoftwareUpdate {0, 8, 2}: the full-screen page shown while a software upload arrives on the
// serial link, loaded by the EventGenerator as group 0 of mode 7 when a header has arrived.
//
// Opening holds the alert queue, closes every menu and overlay and drops the sensor monitor's
// chart views, so nothing else draws, sounds an alarm or holds chart memory meanwhile: alerts
// raised under the page wait in the queue. Closing (only a group loaded over the page, which the
// EventGenerator no longer does once it has shown it) makes the chart views again, so that the
// chart views of that group have images to show, and releases the queue, which then plays and
// shows its head. Every key but WAYPOINT and POWER gives the error tone; the page has no focus
// and no way out. Each paint reads the upload receiver once, under the kernel lock, and shows one
// status line at (20, 20): the bytes received of the expected count (with the bar at the
// percentage) while a block arrives, the product that arrived against the one expected after a
// header for another product, and after the tick has taken the block the full count at 100 %,
// "CRC Failed" or "Not enough memory" by what the tick found. The blink event (event 1) makes the
// EventGenerator redraw the page about twice a second; only a paint that shows another status
// than the last asks for the overlay refresh (command 22), so a page that waits on a stalled
// upload costs nothing between blinks.
//
// The status texts are English only, as the factory's; the captions have all eleven languages.
// Runs under the screen Mutex on the GroupManager's and the EventGenerator's tasks: task only,
// may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "services/UploadReceiver.h"
#include "ui/Screen.h"

// The page's ViewKey id (type 0).
constexpr int32_t SoftwareUpdateViewId = 2;

// What the page shows of the receiver: the line and the bar's percentage.
struct UploadStatus {
    static constexpr int TextCapacity = 48;
    char text[TextCapacity] = {};
    int16_t percent = 0;

    bool operator==(const UploadStatus& other) const;
};

// The fields of the receiver the page reads, copied at one moment.
struct UploadSnapshot {
    uint8_t headerReceived = 0;
    uint8_t wrongProduct = 0;
    uint8_t productType = 0;
    uint8_t productCode = 0;
    uint8_t lastBlock = UploadBlockNone;
    int32_t expectedLength = 0;
    int32_t bytesReceived = 0;
};

// Copies the fields under the kernel lock. Never switches tasks; any thread.
UploadSnapshot TakeUploadSnapshot(const UploadReceiver& receiver);
// The status the page shows for a snapshot. Plain data; any thread.
UploadStatus UploadStatusOf(const UploadSnapshot& snapshot);

class frmSoftwareUpdate : public Screen {
public:
    enum Slot : int {
        SlotTitle = 0,
        SlotMessage = 1,
        SlotProgress = 2,
        SlotCount = 3,
    };

    explicit frmSoftwareUpdate(const ScreenCreateParams& params);

    // The status of the last paint.
    const UploadStatus& Shown() const { return shown_; }

protected:
    void Build() override;
    void Load() override;
    void OnClose() override;
    void Paint() override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;
    void OnSpareKey(bool pressed) override;

private:
    void Refuse(bool pressed);

    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    UploadStatus shown_;
    bool painted_ = false;
};
