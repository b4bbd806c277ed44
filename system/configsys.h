// The CONFIG.SYS editor: SET and path-list entries from the settings.
#pragma once

void ApplyConfigEntries(void);
int ReadConfigLines(void);
void SetConfigVariable(const char* name, const char* value, int mode);
void ExtendConfigPath(const char* name, const char* value);
int WriteConfigLines(void);
