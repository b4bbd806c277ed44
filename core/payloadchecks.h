// The keys of the extension record that check the payload, shared by the
// builder that writes them and the installer that verifies them. Each check
// is the archive format's CRC-32 (register preset to all ones, not
// inverted) in 8 upper-case hexadecimal digits.
#pragma once

#define CheckKeyWhole "check"               // the payload, marker to the file's end, this value's digits as '0's
#define CheckKeySettings "check.settings"   // the settings record, marker to ';'
#define CheckKeyPackage "check.package."    // followed by the index: the package's record and archive
#define CheckKeyPictures "check.pictures"   // the bound pictures, from the record's end to the file's end
#define PayloadLengthKey "length"           // the payload's length in bytes, marker to the file's end
#define CheckDigits 8
