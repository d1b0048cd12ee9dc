// The template language of the documentation pages: a template of the add-in's Templates folder
// is read whole, its {Placeholders} filled, its {Block}...{/Block} repeated once per item, and the
// page written whole into the work folder. Placeholders and tags match with exact case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "documentor/WorkFolder.h"

namespace qv::documentor {

// App.Path + "\Templates\".
std::string TemplatesFolder();
// The whole template file; error 53 when it is missing.
std::string ReadTemplate(std::string_view templateName);
// Creates or replaces work folder + the page's file name with exactly the text (no byte-order
// mark, no line end added), its links to pages of long names pointed at their file names
// (WriteWorkFile).
void WritePage(std::string_view pageName, std::string_view text);

// Every occurrence of the placeholder replaced, left to right, without rescanning what was inserted.
// The value goes in as it is: for the page's own markup and for text already made HTML text.
std::string Fill(std::string_view text, std::string_view placeholder, std::string_view value);
// The same for a value taken from the project: written as HTML text where it lands in the page's
// text, and percent-encoded byte by byte inside a link's address, so that the link opens the page
// of that name from disk as well as inside the compiled help file. Either way the value holds no
// brace, so no later step reads it as a placeholder or a block tag.
std::string FillText(std::string_view text, std::string_view placeholder, std::string_view value);

// The same for source code already written as HTML text: where the placeholder follows a <PRE>
// start tag directly, one line break goes in front of the code, because HTML drops the line break
// that opens a PRE block and the code may begin with a blank line of its own.
std::string FillCode(std::string_view text, std::string_view placeholder, std::string_view code);

// A block cut out of a page: head before its opening tag, tail after its closing tag, and the body
// between them with every further tag of the block deleted.
struct Block {
  std::string Head;
  std::string Body;
  std::string Tail;
};
// Both tags found from the start of the text (closeAfterOpen: the closing tag after the opening
// one). A missing tag, or a closing tag before the opening one, is error 5.
Block CutBlock(std::string_view text, std::string_view name, bool closeAfterOpen = false);

// head + one filled copy of the body per item + tail. fill(body, item) gives one row.
template <class Items, class FillRow>
std::string ExpandBlock(std::string_view text, std::string_view name, const Items& items, FillRow&& fill) {
  Block block = CutBlock(text, name);
  std::string out = std::move(block.Head);
  for (const auto& item : items) out += fill(std::string_view(block.Body), item);
  out += block.Tail;
  return out;
}

// What is wrong with the blocks of a template, as the message that names the template and the
// block; "" when nothing is. A block's opening tag must have its closing tag after it, and a
// closing tag its block. With blocksRequired (before a run), every block the page kind expands
// must be there too, the overview's {SourceCode} as well, and, while empty tables are removed,
// the procedure page's parameter block must stand inside a "<TABLE " ... "</TABLE>".
std::string TemplateFault(std::string_view templateName, std::string_view text, bool blocksRequired);
// The templates that hold blocks, in the order a run's check reads them.
std::vector<std::string_view> TemplatesWithBlocks();

// The page without the "<TABLE " ... "</TABLE>" (upper case) around the block; error 5 when the
// block or either end of the table is missing.
std::string RemoveEnclosingTable(std::string_view text, std::string_view name);

// The file a page is written to and linked by: the page name itself, or, for a name too long for a
// file name (a procedure name may be 255 characters), its beginning, a blank, "~" and a hash of
// the whole name, with ".html": short enough, and as unique as the names are.
std::string PageFileName(std::string_view pageName);

// "Module (" + component + ") " + section word + " (" + item + ").html".
std::string SectionPageName(std::string_view component, std::string_view sectionWord, std::string_view item);

// A VB identifier: a letter, then letters, digits and "_", at most 255 characters. Only such
// names become part of a page name, a help file name or a registry key.
bool IsVBIdentifier(std::string_view name);
// Error 5 naming the text when it is not a VB identifier.
void CheckVBIdentifier(std::string_view name);

}  // namespace qv::documentor
