// Which leaves of a map may be seen from which.
#pragma once

#include "sample/writers/map_tree.h"

// For every leaf of the tree, a flag for every leaf. It errs on the side of seeing too much.
std::vector<std::vector<bool>> FindVisibleLeaves(const map_tree& tree);

// The file's form of a row: a bit for each flag, and every run of zero bytes as a zero and a count.
file_bytes CompressVisibility(const std::vector<bool>& row);
