// The character sets of the field editor: for each language, sixteen sets that UP and DOWN step
// a field's cells through.
//
// The table is built from the markup texts of CharacterSets.cpp once, by InitCharacterSets at
// start-up (or by the first CharacterSet call that finds it missing), and lives in the arena until
// ReleaseCharacterSets. A set's first character is its blank value. Sets 0, 1, 3, 6 to 10 and 13
// to 15 are the same in every language; the letters (2) and the initials of the compass points
// (4, 5), of up and down (11) and of right and left (12) differ. Every field of the system uses
// the English row. Limits: a set the heap had no room for is empty, and the table is not guarded:
// it is built and released on one task (the initialization task, or the task that holds the
// screen Mutex), never on an interrupt path.
#pragma once

#include "runtime/CountedBlock.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"

constexpr int CharacterSetCount = 16;

// The sets by their use in the formats.
constexpr int CharacterSetDigits = 0;
constexpr int CharacterSetBlankOrDigit = 1;
constexpr int CharacterSetLetters = 2;
constexpr int CharacterSetAmPm = 3;
constexpr int CharacterSetNorthSouth = 4;
constexpr int CharacterSetWestEast = 5;
constexpr int CharacterSetCelsiusFahrenheit = 6;
constexpr int CharacterSetUpDown = 11;
constexpr int CharacterSetRightLeft = 12;
constexpr int CharacterSetSign = 13;

struct CharacterSetTable : ArenaObject {
    TextString sets[LanguageCount][CharacterSetCount];
};

// Builds the table when it does not exist; nothing otherwise. May allocate (takes the kernel
// lock through the heap); never switches tasks; not on an interrupt path.
void InitCharacterSets();
// Releases the table (program exit); the next CharacterSet builds it again.
void ReleaseCharacterSets();
// The set of language; an empty text for a language or set outside the table. Builds the table
// when it is missing.
const TextString& CharacterSet(int language, int set);
