// The overlay slots: which stored OverlayDataList a pane draws, chosen by where the pane is (its
// mode, its group and, in two groups, its view), each slot's default list, and the load and
// store of a slot's list as record 84.
//
// A slot whose record is missing or unreadable (too short for its count) gets its default list,
// which is then stored, so that every later reader finds the record in place. A stored count
// outside 1..99 is a readable empty list and is left as it is. Loads and stores take
// DataStorage's mutex (task operations that may switch tasks; never on an interrupt path).
#pragma once

#include "kernel/MailboxAddress.h"
#include "services/ViewKey.h"
#include "sonar/OverlayDataList.h"

// The overlay slot of a pane showing key in group of mode; 0 for every place outside the table.
int GetOverlayDataSlot(int mode, int group, const ViewKey& key);
// out = the default list of slot (empty for most slots).
void GetDefaultOverlayDataList(int slot, OverlayDataList& out);
// out = record 84 of slot over its default list; a missing or unreadable record leaves the
// default list in out and stores it.
void LoadOverlayDataList(const MailboxAddress& owner, int slot, OverlayDataList& out);
// Stores list as record 84 of slot; the DataStorage status (0 when stored).
int SaveOverlayDataList(const MailboxAddress& owner, int slot, const OverlayDataList& list);
