// The directory of a compiled help file: its header names the first and the last of the listing
// blocks, whose chain readers follow to list every entry (lookup by name goes through the index
// blocks instead). chmcmd names block 1 as the first once the directory spans several blocks,
// while the chain starts at block 0; readers that list the file then skip the whole first block.
#pragma once

#include <filesystem>

namespace qvhhc {

// Sets the header's first and last listing block to the ends of the chain the blocks themselves
// form. True when the header is right (already, or now); false when the file is not a help file
// this can read, or cannot be written.
bool RepairDirectoryHeader(const std::filesystem::path& file);

}  // namespace qvhhc
