/*
 * Turns each GroupManager command into a message object that Send builds and posts through the
 * ServerClient base. Two commands also store their value in a DataStorage record before posting.
 * The two loaders at the end read those records back and fall back to a default that they write
 * back when the record can't be used.
 */
#include "windowing/GroupManagerClient.h"

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"

namespace {

// Each record is stored under sub-index 0 as a stream holding a single value; the loaders below
// read it back with the matching byte or short read.
void WriteByteRecord(int key, uint8_t value)
{
    RecordStream stream;
    stream.WriteByte(value);
    DataStorageWriteRecord(key, 0, stream);
}

void WriteShortRecord(int key, int16_t value)
{
    RecordStream stream;
    stream.WriteShort(value);
    DataStorageWriteRecord(key, 0, stream);
}

}  // namespace

template <class M, class... Args>
void GroupManagerClient::Send(Args&&... args)
{
    // The arguments are forwarded unchanged into M's constructor, so a caller's argument types
    // choose which constructor runs.
    MessageRef message = new M(std::forward<Args>(args)...);
    Post(message);
}

void GroupManagerClient::Start() { Send<GroupManagerStartMessage>(); }
void GroupManagerClient::LoadGroup(int32_t mode, int32_t group) { Send<GroupManagerLoadGroupMessage>(mode, group); }
void GroupManagerClient::PushOverlay(const ViewKey& key) { Send<GroupManagerPushOverlayMessage>(key); }

void GroupManagerClient::PushView(const ViewKey& key, const ViewRecord& view, uint8_t focusable)
{
    Send<GroupManagerPushViewMessage>(key, view, focusable);
}

void GroupManagerClient::PopOverlay(const ViewKey& key) { Send<GroupManagerPopOverlayMessage>(key); }
void GroupManagerClient::CloseOverlays() { Send<GroupManagerCloseOverlaysMessage>(); }

void GroupManagerClient::ShowOverlay(const ViewKey& key, uint8_t shown)
{
    // The byte is widened to int32_t before forwarding, so the message gets an int32_t rather than
    // a uint8_t; SetViewByte does the same.
    Send<GroupManagerShowOverlayMessage>(key, int32_t{shown});
}

void GroupManagerClient::ShowAllOverlays(uint8_t shown) { Send<GroupManagerShowAllOverlaysMessage>(shown); }
void GroupManagerClient::ChoosePane() { Send<GroupManagerChoosePaneMessage>(); }
void GroupManagerClient::ChooseCustomPane(Point point) { Send<GroupManagerChooseCustomPaneMessage>(point); }
void GroupManagerClient::Redraw(int32_t urgency) { Send<GroupManagerRedrawMessage>(urgency); }

void GroupManagerClient::SetAudioSettings(const AudioSettings& settings)
{
    Send<GroupManagerAudioSettingsMessage>(settings);
}

void GroupManagerClient::ErrorTone() { Send<GroupManagerErrorToneMessage>(); }
void GroupManagerClient::ReloadSettings() { Send<GroupManagerReloadSettingsMessage>(); }

void GroupManagerClient::SetKeyRepeat(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t period)
{
    Send<GroupManagerKeyRepeatMessage>(key, keyCode, on, period);
}

void GroupManagerClient::SetViewByte(const ViewKey& key, uint8_t value)
{
    Send<GroupManagerSetViewByteMessage>(key, int32_t{value});
}

void GroupManagerClient::SetPopupHelp(uint8_t on)
{
    WriteByteRecord(PopupHelpRecordKey, on);
    Send<GroupManagerPopupHelpMessage>(on);
}

void GroupManagerClient::InjectKey(int32_t code) { Send<GroupManagerInjectKeyMessage>(code); }
void GroupManagerClient::Shutdown() { Send<GroupManagerShutdownMessage>(); }

void GroupManagerClient::Restart(int32_t language)
{
    // The cast keeps only the low 16 bits, and LoadLanguage later turns any stored value outside
    // 0..LanguageCount-1 back into 0.
    WriteShortRecord(LanguageRecordKey, static_cast<int16_t>(language));
    Send<GroupManagerRestartMessage>(language);
}

void GroupManagerClient::KeyClick() { Send<GroupManagerKeyClickMessage>(); }
void GroupManagerClient::FocusNextPane() { Send<GroupManagerFocusNextPaneMessage>(); }

void GroupManagerClient::RefreshOverlay(const MailboxAddress& sender, int32_t tag, int32_t urgency)
{
    Send<GroupManagerRefreshOverlayMessage>(sender, tag, urgency);
}

void GroupManagerClient::RefreshFocus() { Send<GroupManagerRefreshFocusMessage>(); }

void LoadPopupHelpSetting(uint8_t& out)
{
    // out is set first, so every early return below leaves the default 1.
    out = 1;
    RecordStream stream;
    uint8_t value = 1;
    if (DataStorageReadRecord(PopupHelpRecordKey, 0, stream) == DataStorageDone) stream.ReadByte(value);
    // An empty or exhausted stream counts as no record. out keeps 1, and 1 is written so that the
    // next load finds a record.
    if (stream.Length() == 0 || stream.EndOfData()) {
        WriteByteRecord(PopupHelpRecordKey, out);
        return;
    }
    out = value;
}

void LoadLanguage(int32_t& out)
{
    out = 0;
    RecordStream stream;
    int16_t value = 0;
    if (DataStorageReadRecord(LanguageRecordKey, 0, stream) == DataStorageDone) stream.ReadShort(value);
    // For example, a stored -3 fails the value < 0 test, so out stays 0 and the record is
    // rewritten as 0.
    if (stream.Length() == 0 || stream.EndOfData() || value < 0 || value >= LanguageCount) {
        WriteShortRecord(LanguageRecordKey, 0);
        return;
    }
    out = value;
}
