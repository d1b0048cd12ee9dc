// frmGeneralOptions: how the pages follow the window's size, and what every page routine does when
// its page comes to the front or leaves it.
#include "options/frmGeneralOptions.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

// Fits the window's pages to its size and brings a page into or out of keyboard use. Form_Resize
// enforces the minimum size, fits the tab control to the window, then works out the pages from the
// tab control and places OK and Cancel beneath it. Many steps read a position or size that an
// earlier step has just set, so their order is part of the calculation. ShowPage is the common
// routine behind the SetTabs methods, which supply the controls, captions and, where needed, a
// method that settles the page's enabled states.
constexpr long kMinWidth = 7875;
constexpr long kMinHeight = 7305;

// Each step of the layout on its own: a size that comes out negative (a minimised window) is
// passed over, and the whole layout is made again when the window is restored.
template <class Step>
void Try(Step&& step) {
  vb::Try(std::forward<Step>(step));
}

using ControlList = std::initializer_list<vb::Control*>;

void SetWidth(vb::Control& c, long width) { c.Width(width); }
void SetLeft(vb::Control& c, long left) { c.Left(left); }
void ColumnWidth(vb::ListView& list, int column, long width) { list.ColumnHeaders().Item(column).Width = width; }

}  // namespace

void frmGeneralOptions::Form_Resize() {
  // Redrawing is off while the controls move and comes back on in the last step.
  Try([&] { AutoRedraw(false); });
  Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  Try([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  // Width() and Height() are read afresh here, so a window just raised to the minimum is laid out
  // at that size and not at the smaller one.
  Try([&] { tabOptions.Width(Width() - 270); });
  Try([&] { tabOptions.Height(Height() - 1020); });
  // W and H are the room inside the tab control, taken from its actual size. At the minimum window
  // of 7875 by 7305 the tab control is 7605 by 6285, which gives W = 7395 and H = 5835.
  const long W = vb::CLng(tabOptions.Width() - 210);
  const long H = vb::CLng(tabOptions.Height() - 450);

  // Page 1: the right-hand column keeps its distance from the right edge.
  Try([&] { SetWidth(fraGeneral, W); });
  Try([&] { SetWidth(fraEnhancedClipboard, W); });
  // Left edge of the right-hand column, 3395 at the minimum width.
  const long x = W - 4000;
  for (vb::Control* c : ControlList{&chkRemoveCFiles, &chkAddVBError,
                         &chkClearVBW,
                         &chkDeleteCodeDeleteControl,
                         &chkConfirmCancel, &chkPreserveClipboard,
                         &chkRenameControlInCode,
                         &chkSaveWindowLocation,
                         &chkRenameComponents,
                         &chkSupportWheelMouse,
                         &chkLatestVersionCheck,
                         &lblMaxWidthCodeLine,
                         &chkAddBlankLineOnCopy})
    Try([&] { SetLeft(*c, x); });
  // From here on, controls that belong to another are set 275 further in than the one they depend
  // on. The loop above must have run first, because its new Left values are read: with x = 3395,
  // chkUseControlPanelSetting lands at 3670 and lblLines at 3945.
  Try([&] { SetLeft(chkConfirmDeleteCode, x + 275); });
  Try([&] { SetLeft(chkUseControlPanelSetting, chkSupportWheelMouse.Left() + 275); });
  Try([&] { SetLeft(lblLines, chkUseControlPanelSetting.Left() + 275); });
  Try([&] { SetLeft(lblCompPrefix, chkRenameComponents.Left() + 275); });
  Try([&] { SetLeft(txtMouseLines, lblLines.Left() + lblLines.Width() + 275); });
  Try([&] { SetLeft(txtCompPrefix, lblCompPrefix.Left()); });
  // The prefix box, type list and update button form a row, each starting 50 past the right edge
  // of the one before, so they have to be placed from left to right.
  Try([&] { SetLeft(cboCompType, txtCompPrefix.Left() + txtCompPrefix.Width() + 50); });
  Try([&] { SetLeft(lblCompType, cboCompType.Left()); });
  Try([&] { SetLeft(cmdCompUpdate, cboCompType.Left() + cboCompType.Width() + 50); });
  Try([&] { SetLeft(txtMaxWidthCodeLine, lblMaxWidthCodeLine.Left() + 1900); });
  Try([&] { SetWidth(chkConfirmCancel, 3400); });

  // Page 2: the field list takes the extra height, the header frame moves down below it.
  Try([&] { SetWidth(fraHeaderFields, W); });
  // The 2370 held back leaves room for the header frame, whose top is worked out from this height
  // two steps later. At the minimum size the field list's frame is 3915 high.
  Try([&] { fraHeaderFields.Height(tabOptions.Height() - 2370); });
  Try([&] { SetWidth(fraHeader, W); });
  Try([&] { fraHeader.Top(fraHeaderFields.Top() + fraHeaderFields.Height() + 30); });
  Try([&] { SetWidth(lvwHeaderFields, W - 200); });
  Try([&] { lvwHeaderFields.Height(fraHeaderFields.Height() - 315); });
  Try([&] { ColumnWidth(lvwHeaderFields, 1, lvwHeaderFields.Width() - 90); });
  // The controls in this column keep their distance from the right edge; the tabs label and its
  // box sit 270 further in.
  const long headerColumn = W - 2250;
  Try([&] { SetLeft(chkIndentHeader, headerColumn); });
  Try([&] { SetLeft(lblNochars, headerColumn); });
  Try([&] { SetLeft(txtNumOfCommentCharacters, headerColumn); });
  Try([&] { SetLeft(lblHeaderTabs, headerColumn + 270); });
  Try([&] { SetLeft(txtHeaderTabs, lblHeaderTabs.Left()); });

  // Page 3: the two lists share the height 72 to 29.
  Try([&] { SetWidth(fraDisplayAddins, W); });
  Try([&] { fraDisplayAddins.Height(H); });
  Try([&] { SetWidth(lvwAddins, W - 200); });
  // Both lists are cut from the frame's height less 850. At H = 5835 that is 4985, giving 3589
  // here and 1446 for lvwOthers, whose top depends on this list's new height.
  Try([&] { lvwAddins.Height(vb::CLng((fraDisplayAddins.Height() - 850) * 0.72)); });
  Try([&] { ColumnWidth(lvwAddins, 1, lvwAddins.Width() - 300); });
  Try([&] { SetLeft(cmdUp, fraDisplayAddins.Width() - 580); });
  // The Down button is placed from the Up button, to its left, so cmdUp has to move first.
  Try([&] { SetLeft(cmdDown, cmdUp.Left() - 510); });
  Try([&] { lvwOthers.Top(lvwAddins.Top() + lvwAddins.Height() + 45); });
  Try([&] { lvwOthers.Height(vb::CLng((fraDisplayAddins.Height() - 850) * 0.29)); });
  Try([&] { SetWidth(lvwOthers, W - 200); });
  Try([&] { ColumnWidth(lvwOthers, 1, lvwOthers.Width() - 300); });

  // Page 4.
  Try([&] { SetWidth(fraVariablePrefixes, W); });
  Try([&] { fraVariablePrefixes.Height(H); });
  Try([&] { SetWidth(lvwVariablePrefixes, W - 200); });
  Try([&] { lvwVariablePrefixes.Height(H - 1015); });
  Try([&] { ColumnWidth(lvwVariablePrefixes, 1, 900); });
  // The prefix column is fixed at 900, and the type column takes the rest of the list less 90.
  Try([&] { ColumnWidth(lvwVariablePrefixes, 2, lvwVariablePrefixes.Width() - 990); });
  // The entry row hangs below the list: the labels follow the list's height, and the boxes and
  // buttons follow the labels. At H = 5835 the list is 4820 high and the labels go to 5135.
  Try([&] { lblVariablePrefix.Top(lvwVariablePrefixes.Height() + 315); });
  Try([&] { lblVariableType.Top(lblVariablePrefix.Top()); });
  Try([&] { txtVariablePrefix.Top(lblVariablePrefix.Top() + lblVariablePrefix.Height() + 45); });
  for (vb::Control* c : ControlList{&txtVariableType, &cmdUpdate,
                         &cmdRestore})
    Try([&] { c->Top(txtVariablePrefix.Top()); });

  // Page 5.
  Try([&] { SetWidth(fraProcRecoder, W); });
  Try([&] { fraProcRecoder.Height(H); });
  Try([&] { SetWidth(lvwProcRecoder, W - 200); });
  Try([&] { lvwProcRecoder.Height(fraProcRecoder.Height() - 330); });
  Try([&] { ColumnWidth(lvwProcRecoder, 1, lvwProcRecoder.Width() - 90); });

  // Page 6.
  Try([&] { SetWidth(fraModuleHeader, W); });
  Try([&] { fraModuleHeader.Height(H); });
  Try([&] { SetWidth(txtModuleHeader, W - 180); });
  Try([&] { txtModuleHeader.Height(H - 1035); });
  // cmdAdd sets the line for the whole row under the editor; the other controls copy its Top and
  // therefore come after it.
  Try([&] { cmdAdd.Top(txtModuleHeader.Height() + 615); });
  for (vb::Control* c : ControlList{&cboStandardElements, &cboModuleType,
                         &cmdUpdateModuleHeaders})
    Try([&] { c->Top(cmdAdd.Top()); });
  Try([&] { lblModuleType.Top(cmdAdd.Top() + 45); });
  Try([&] { SetLeft(cmdAdd, W - 1320); });
  Try([&] { SetLeft(cboStandardElements, cmdAdd.Left() - 1335); });

  // Page 7: the converter's frame follows the window's own width.
  Try([&] { SetWidth(fraConvertNumbers, Width() - 3800); });
  Try([&] { SetLeft(fraRandom, fraConvertNumbers.Left() + fraConvertNumbers.Width() + 60); });
  Try([&] { SetWidth(fraDataLink, W); });
  Try([&] { SetWidth(txtNumber, fraConvertNumbers.Width() - 2275); });
  Try([&] { SetLeft(cboNumberType, txtNumber.Left() + txtNumber.Width() + 70); });
  Try([&] { SetLeft(cmdConvert, fraConvertNumbers.Width() - 1320); });
  // The result boxes end where the base list ends: the width is that right edge less the box's own
  // Left, so the base list must already be in place.
  Try([&] { SetWidth(txtBinary, cboNumberType.Left() + cboNumberType.Width() - txtBinary.Left()); });
  for (vb::TextBox* box : {&txtOctal, &txtDecimal, &txtHex}) Try([&] { SetWidth(*box, txtBinary.Width()); });
  Try([&] { SetWidth(txtDataLink, fraDataLink.Width() - 2425); });
  Try([&] { SetLeft(cmdDataLink, txtDataLink.Left() + txtDataLink.Width() + 90); });

  Try([&] { cmdCancel.Left(Width() - 1440); });
  // OK is placed from Cancel, so Cancel moves first, both across and down.
  Try([&] { cmdOK.Left(cmdCancel.Left() - 1305); });
  Try([&] { cmdCancel.Top(tabOptions.Top() + tabOptions.Height() + 100); });
  Try([&] { cmdOK.Top(cmdCancel.Top()); });

  // Waiting events are handled before redrawing is switched on again. Both are steps of their own,
  // so a layout step that failed does not keep them from running.
  Try([&] { vb::DoEvents(); });
  Try([&] { AutoRedraw(true); });
}

void frmGeneralOptions::ShowPage(bool show, std::initializer_list<vb::Control*> tabStops,
                                 std::initializer_list<vb::Control*> tabOrder, std::initializer_list<PageCaption> captions,
                                 vb::Control& first, void (frmGeneralOptions::*rules)()) {
  // A page that leaves gives up its tab stops, so the Tab key does not stop at controls that are
  // no longer in front.
  for (vb::Control* c : tabStops) c->TabStop(show);
  if (show) {
    // The rules take the tab stop away again from what they disable.
    if (rules) (this->*rules)();
    int index = 0;
    // Numbering follows the list from 0. A label must stand directly before its box, because its
    // access key moves the focus to the next control in the tab order, as lblHeaderTabs does for
    // txtHeaderTabs.
    for (vb::Control* c : tabOrder) c->TabIndex(index++);
  }
  // An empty caption has no access key, so pages that share a letter do not compete for it.
  // Captions marked Kept stay when the page leaves; showing the page writes them all again.
  for (const PageCaption& caption : captions)
    if (show || !caption.Kept) caption.Control.Caption(show ? std::string(caption.Caption) : std::string());
  vb::Try([&] { first.SetFocus(); });
}

}  // namespace qv
