// Questions asked on the console in place of a dialog window, when there is
// no display but the console is a terminal.
#pragma once

#include <string>

// True when both standard input and output are a live terminal.
bool console_can_ask();

// Wipes a text that held a secret before its memory is released.
void wipe_text(std::string &text);

// Prints the prompt and edits *text (which holds the starting text) on one
// line: Enter accepts (true), Esc or the end of input cancels (false). With
// secret set the characters show as '*' and nothing typed stays in memory
// that *text does not hold. At most max characters.
bool console_ask_line(const char *prompt, std::string *text, bool secret, int max);

// Waits for one key on the console and gives its code folded to lower case;
// Enter is 13 and Esc (also the end of input) 27. Extended keys are skipped.
int console_ask_key();
