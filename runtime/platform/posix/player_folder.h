// The player's own data folder on a Linux desktop, after the XDG base
// directory rules.
#pragma once

#include <string>

// The data folder from the values of XDG_DATA_HOME and HOME (either may be
// null): XDG_DATA_HOME when it is an absolute path, since the rules say a
// relative one is to be ignored; otherwise HOME's .local/share, when HOME is
// absolute; otherwise "".
std::string xdg_data_home(const char* xdg_data_home_value, const char* home_value);

// Makes every missing folder of an absolute path, each readable by its owner
// alone, as the rules ask for a data folder made by a program; true when the
// path is a folder in the end.
bool make_private_folders(const std::string& path);
