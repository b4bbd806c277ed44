/*
 * Holds the engine's single host pointer, null until SetEngineHost stores one.
 */
#include "ace/enginehost.h"

const EngineHost* Host;

void SetEngineHost(const EngineHost* host) { Host = host; }
