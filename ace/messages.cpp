/*
 * Holds the wording of messages and questions as constant arrays, some of them printf-style
 * formats whose conversions must match the arguments callers pass. The include is needed for
 * linking: a const array is local to its source file in C++ unless an extern declaration comes
 * first.
 */
#include "ace/messages.h"

const char InvalidArchiveText[] = "\nInvalid archive file: %s\n";
const char ReadErrorText[] = "\nRead error\n";
const char WriteErrorText[] = "\nWrite error\n%s: %s\n";
const char PasswordedText[] = "\nFound passworded file. Decryption not supported.\n";
const char UnknownMethodText[] = "\nFile compressed with unknown method. Decompression not possible.\n";
// RefusalOf picks this before any decoding: with DictionaryBits at 20, a low nibble of 11 in
// MethodParameter asks for 11 + 10 = 21 bits and is refused.
const char NoMemoryText[] = "\nNot enough memory or dictionary of archive too large.\n";
const char CrcErrorText[] = "\nCRC error in %s, file is damaged.\n";
const char DirectoryErrorText[] = "\n    Error while creating directory.\n";
const char AccessDeniedText[] = "\n    Could not delete file or directory. Access denied.\n";
const char CannotCreateDirectoryText[] = "\n    Could not create directory.\n";
const char CannotCreateFileText[] = "\n    Could not create destination file.\n";
const char RefusedNameText[] = "\n    Could not create %s: %s.\n";
const char UserBreakText[] = "\nUser break\n";
// The backslash between the two names is part of the text, so C:\APP and READ.ME show as
// "C:\APP\READ.ME".
const char OverwriteQuestion[] = "Overwrite file \"%s\\%s\"?";
const char NextVolumeQuestion[] = "Ready to process %s?";
