#pragma once
// File names as games store them: looked up without regard to ASCII letter case, accepting
// names stored as Shift-JIS bytes or as UTF-8 for files whose names on disk are either. Names
// that come from data never leave their folder.

#include <string>
#include <string_view>

namespace platform {

// True for a relative name made of plain components: no empty leading component (an absolute
// path), no drive letter, no "." or ".." component. Both '/' and '\\' separate components.
bool IsSafeRelativeName(std::string_view name);

// Finds `name` (a relative name, see IsSafeRelativeName) inside `folder`, one component at a
// time, without regard to ASCII letter case and to the Shift-JIS/UTF-8 spelling of the name.
// Returns the full path of the existing file or folder, or an empty string when there is none
// or the name is not a safe relative name. Folder listings are cached and refreshed when a
// folder's modification time changes.
std::string FindFileNoCase(const std::string& folder, std::string_view name);

// Appends '/' unless `path` is empty or already ends in a separator.
std::string WithTrailingSeparator(std::string path);

}  // namespace platform
