// What the builder windows and their options dialogs share about their controls: a parameter row
// (name, passing, type, Optional), list filling and lookup, and the rounding of layout numbers.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "core/modSettings.h"
#include "core/OptionKeys.h"
#include "forms/Controls.h"
#include "forms/ListControls.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qv {

struct ParameterRow {
  vb::TextBox* name;
  vb::ComboBox* passing;
  vb::ComboBox* type;
  vb::CheckBox* optional;

  void Enable(bool enabled) const {
    name->Enabled(enabled);
    passing->Enabled(enabled);
    type->Enabled(enabled);
    optional->Enabled(enabled);
  }
};

inline void AddItems(vb::ComboBox& box, std::initializer_list<const char*> items) {
  for (const char* item : items) box.AddItem(item);
}

// The position of the first item equal to the text (with case), or 0, the list's empty entry: a
// stored choice the list no longer offers falls back to none, never to another one.
inline int ItemOrFirst(const vb::ComboBox& box, std::string_view text) {
  for (int i = 0; i < box.ListCount(); ++i)
    if (box.List(i) == text) return i;
  return 0;
}

// VB's rounding of a computed size to whole twips: halves go to the even neighbour.
inline long RoundTwips(double value) { return static_cast<long>(std::nearbyint(value)); }

// Cancel's question: with changes pending and the confirm-on-cancel option on, asks whether they
// may go. True when the window may close. An option that is missing or no truth value counts as
// `unreadableAsks`.
inline bool MayDropChanges(bool pending, bool unreadableAsks) {
  if (!pending) return true;
  bool confirm = unreadableAsks;
  vb::Try([&] { confirm = setting::ConfirmCancel.Read(); });
  return !confirm || vb::MsgBox("You have made changes, are you sure?", vb::vbYesNo | vb::vbExclamation) == vb::vbYes;
}

}  // namespace qv
