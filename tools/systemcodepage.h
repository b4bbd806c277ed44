// The code page of the emulated system the tools work on, as its CONFIG.SYS
// would give it: the log and the desktop objects hold texts in it.
#pragma once

// The chosen system's code page; NoCodePage for a system made without one.
unsigned SystemCodePage();
