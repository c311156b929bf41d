// Whether the drives the product's files go to have room for them.
#pragma once

#include <windows.h>

// A drive with less free space than the product's files need on it.
struct SpaceShortfall {
    char Drive;        // its letter, upper case
    ULONGLONG Needed;  // bytes of the files that go to it
    ULONGLONG Free;    // bytes free there for this user
};

// TRUE, with the first drive found short, when the drive of the program folder or that of
// the Windows folder has less room than the product's files need on it: the sum of their
// sizes, those of both folders together when they share a drive. A drive whose free space
// cannot be read is not counted short: the full disk's error stays as the last defence.
BOOL FindSpaceShortfall(LPCSTR programDir, LPCSTR windowsDir, SpaceShortfall* shortfall);
