// At a terminal, a long job's progress window is drawn on standard error as one line rewritten
// in place: the window's caption, then what each of its shown labels says and how far each of
// its shown bars has come. Nothing is drawn when standard error is no terminal.
#pragma once

namespace qvide {

// Starts drawing (when standard error is a terminal).
void ShowProgressAtTerminal();
// Takes the line away before anything else is written to standard error, and at the end.
void ClearProgressLine();

}  // namespace qvide
