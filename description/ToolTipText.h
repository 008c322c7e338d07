#pragma once

// Replaces the tooltip escapes in place, left to right (a backslash, "/", "!" or "%" followed by
// a letter becomes one ISO 8859-1 byte; "\n" becomes a line break). Answers the number of line
// breaks made.
int applyToolTipEscapes(char* text);
