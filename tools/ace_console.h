// The installer's error box and overwrite prompt, as the tarven command
// shows them on the console.
#pragma once

// How the overwrite question is answered: asked on the terminal, or given
// for every file by -y (All) or -n (No).
enum class ConsoleAnswer { Ask, All, None };
extern ConsoleAnswer ConsoleAnswers;
// Messages shown through ErrorBox since the start.
extern int ConsoleErrors;
