// The engine's surroundings in the tarven command: its errors and questions
// on the console, no install log, no progress bar, Ctrl+C for a break.
#pragma once

#include "ace/enginehost.h"

extern const EngineHost ConsoleHost;

// How the overwrite question is answered: asked on the terminal, or given
// for every file by -y (All) or -n (No).
enum class ConsoleAnswer { Ask, All, None };
extern ConsoleAnswer ConsoleAnswers;
// Errors shown since the start.
extern int ConsoleErrors;
// Questions answered No since the start because no terminal could ask them
// and neither -y nor -n was given: files the user meant to have and lacks.
extern int ConsoleUnanswered;
// The command whose messages these are ("tarven ace", "tarven inspect").
extern const char* ConsoleCommand;
// The code page of the archive's names, which the messages show in UTF-8
// (NoCodePage: as they are).
extern unsigned ConsoleCodePage;
