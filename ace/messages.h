// The engine's texts, each in one place: the messages it shows through the
// host's error box and the two questions it asks.
#pragma once

extern const char InvalidArchiveText[];      // %s: the archive's name
extern const char ReadErrorText[];
extern const char WriteErrorText[];          // %s: the file, %s: the reason
extern const char PasswordedText[];
extern const char UnknownMethodText[];
extern const char NoMemoryText[];
extern const char CrcErrorText[];            // %s: the member's name
extern const char DirectoryErrorText[];
extern const char AccessDeniedText[];
extern const char CannotCreateDirectoryText[];
extern const char CannotCreateFileText[];
extern const char RefusedNameText[];          // %s: the file, %s: why
extern const char UserBreakText[];
extern const char OverwriteQuestion[];       // %s\%s: the destination and the member's name
extern const char NextVolumeQuestion[];      // %s: the volume's name
