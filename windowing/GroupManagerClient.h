// GroupManagerClient: the proxy through which other tasks send the GroupManager its commands.
//
// A client is made with the caller's reply address where it is needed and dropped afterwards;
// every send makes its message on the heap, posts it to the GroupManager (server id 11) with the
// usual 12000 ms and ignores the result, so a command lost to a full mailbox, or sent before the
// GroupManager registered, is lost. A client made on the heap is freed through its virtual
// destructor. Every send takes the kernel lock and may switch tasks (to the GroupManager when it
// is waiting and of higher priority); task only.
#pragma once

#include <cstdint>
#include <utility>

#include "kernel/MailboxAddress.h"
#include "kernel/ServerClient.h"
#include "runtime/TextGroup.h"
#include "services/ViewKey.h"
#include "windowing/GroupManagerMessages.h"

class GroupManagerClient : public ServerClient {
public:
    explicit GroupManagerClient(const MailboxAddress& caller = MailboxAddress())
        : ServerClient(ServerGroupManager, caller)
    {
    }

    void Start();
    void LoadGroup(int32_t mode, int32_t group);
    void PushOverlay(const ViewKey& key);
    void PushView(const ViewKey& key, const ViewRecord& view, uint8_t focusable);
    void PopOverlay(const ViewKey& key);
    void CloseOverlays();
    void ShowOverlay(const ViewKey& key, uint8_t shown);
    void ShowAllOverlays(uint8_t shown);
    void ChoosePane();
    void ChooseCustomPane(Point point);
    void Redraw(int32_t urgency);
    void SetAudioSettings(const AudioSettings& settings);
    void ErrorTone();
    void ReloadSettings();
    void SetKeyRepeat(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t period);
    void SetViewByte(const ViewKey& key, uint8_t value);
    // Writes record 44 first, so the setting is kept even when the command is lost.
    void SetPopupHelp(uint8_t on);
    void InjectKey(int32_t code);
    void Shutdown();
    // Writes record 64 first, so the language is kept even when the command is lost.
    void Restart(int32_t language);
    void KeyClick();
    void FocusNextPane();
    void RefreshOverlay(const MailboxAddress& sender, int32_t tag, int32_t urgency);
    void RefreshFocus();

private:
    // Makes the message of type M, sends it and drops the reference.
    template <class M, class... Args>
    void Send(Args&&... args);
};

// The GroupManager's own records: 44 popup help on (one bool byte, default 1) and 64 the language
// (a short, 0..10, default 0).
constexpr int PopupHelpRecordKey = 44;
constexpr int LanguageRecordKey = 64;

// out = record 44 over the default 1; a missing or unreadable record is written as the default.
// DataStorage calls: task only; may switch tasks.
void LoadPopupHelpSetting(uint8_t& out);
// out = record 64 over the default 0; a missing or unreadable record, or a language outside
// 0..10 (it indexes the tables of every text), gives 0 and writes 0 back. Task only; may switch
// tasks.
void LoadLanguage(int32_t& out);
