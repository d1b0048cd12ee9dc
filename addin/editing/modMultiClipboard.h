// The Multi Clipboard: ten private text slots of the code window's "M&ulti Clipboard" popup. Its
// items sit in the host's table at 1 to 21: copy items 1 to 10, paste items 11 to 20, the view
// item 21. The slots last while the add-in is connected.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qv {

class Connect;

extern std::array<std::string, 10> mstrMultiClips;

// The caption a slot's items carry for a text.
std::string ShortenClipCaption(std::string_view text);
// Copies the active pane's selection into slot 1 to 10; copied tells whether it did.
void MultiClipboardCopy(Connect& connect, int slot, bool& copied);
// Inserts slot item - 10 above the active pane's first selected line.
void MultiClipboardPaste(Connect& connect, int item);

void PutMultiClipboardIntoIDE(Connect& connect, bool& beginGroup);
void AddMultiClipboardToCodeMenu(Connect& connect, bool& beginGroup);
void MultiClipboardClick(Connect& connect, int item);

}  // namespace qv
