// The engine's buffers and dictionary, obtained and released once per archive.
#pragma once

// 1 when the four buffers and a dictionary of at least 2^10 bytes were
// obtained; else EngineError 1 (after the message) and nothing is held.
int SetUpEngine(void);
void ReleaseEngine(void);
