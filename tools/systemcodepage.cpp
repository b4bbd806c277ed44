/*
 * Answers with the first page DosQueryCp lists, or NoCodePage if it gives none.
 */
#include "tools/systemcodepage.h"

#include "platform/codepage.h"
#include "platform/dos.h"

unsigned SystemCodePage() {
  ULONG pages[4] = {0};
  ULONG given = 0;
  return DosQueryCp(sizeof pages, pages, &given) == NO_ERROR && given >= sizeof(ULONG) ? pages[0] : NoCodePage;
}
