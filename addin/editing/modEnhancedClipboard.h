// modEnhancedClipboard: one buffer that selections and whole procedures are appended to from the
// code window's "&Enhanced Clipboard" popup, and pasted into code at the cursor line. Two options
// shape it, read at every command: a blank line before each entry, and emptying it on paste.
#pragma once

#include <string>

#include "vbide/CodeModule.h"

namespace qv {

class Connect;

extern std::string mstrEnhancedClipboard;

void EnhancedClipboardCopy(const std::string& text);
void EnhancedClipboardClear();
// Puts the buffer's lines into the module near its pane's cursor, wherever in the line the cursor
// stands, at the place the place rule gives lines of their kind (WritePlaces.h); refused with a
// message where there is none. stillFilled tells whether the buffer kept its text.
void EnhancedClipboardPaste(vbide::CodeModule* module, bool& stillFilled);

void PutEnhancedClipboardIntoIDE(Connect& connect, bool& beginGroup);
void AddEnhancedClipboardToCodeMenu(Connect& connect, bool beginGroup);
// Item 0 Copy, 1 Copy Procedure, 2 Clear, 3 Paste.
void EnhancedClipboardClick(Connect& connect, int item);

}  // namespace qv
