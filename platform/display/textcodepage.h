// The code page the window texts are in. The displays show them to the
// host in UTF-8 and turn the host's typed characters into it; NoCodePage
// (the start) leaves bytes above 127 without a character.
#pragma once

void SetWindowTextCodePage(unsigned codePage);
unsigned WindowTextCodePage(void);

#include <string>

// A window text as UTF-8 for the host; under NoCodePage its bytes as they are.
std::string WindowTextToUtf8(const std::string& text);

// The host's UTF-8 in the window texts' code page, a character the page
// lacks as '?'; under NoCodePage the bytes as they are.
std::string Utf8ToWindowText(const std::string& text);
