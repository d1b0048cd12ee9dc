// Whoever shows forms to a person beyond their windows (qvide at a terminal draws a shown window's
// progress bars there) is told each time a control's text or a progress bar's position changes.
#pragma once

#include <functional>

namespace vb {

class Control;

// None by default; an empty function stops the watching.
void SetDisplayWatcher(std::function<void(const Control&)> watcher);
// What the control shows changed: the watcher, if any, is told.
void NoteDisplayed(const Control& control);

}  // namespace vb
