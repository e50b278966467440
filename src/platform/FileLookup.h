#pragma once
// File names as games store them: looked up without regard to letter case, accepting names
// stored as bytes of the game's code page (platform/CodePage.h) or as UTF-8 for files whose
// names on disk are either. Names that come from data never leave their folder.
//
// A name is taken as UTF-8 when it is well-formed UTF-8, else as the game's code page; such a
// name is split and case-folded per character, since the second byte of a double-byte character
// may be '\\' or a letter. Letter case is folded for ASCII, accented Latin and Cyrillic letters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True for a relative name made of plain components: no empty leading component (an absolute
// path), no drive letter, no "." or ".." component. Both '/' and '\\' separate components.
bool IsSafeRelativeName(std::string_view name);

// The components of `name`, split at '/' and '\\' character by character of the game's code page
// (a name that is not well-formed UTF-8), so that the second byte of a double-byte character such
// as Shift-JIS "\x83\x5C" never splits a name. Empty components are kept.
std::vector<std::string_view> SplitNameComponents(std::string_view name);

// What a lookup may match with its last component. Every component before the last is always a
// folder.
enum class EntryKind {
  Any,     // a file, a folder or anything else in the folder listing
  File,    // a regular file (after following symbolic links)
  Folder,  // a folder (after following symbolic links)
};

// Finds `name` (a relative name, see IsSafeRelativeName) inside `folder`, one component at a
// time, without regard to ASCII letter case and to the Shift-JIS/UTF-8 spelling of the name.
// An entry spelled exactly as asked wins over others that match without case; among those, the
// first in byte order wins, so the answer never depends on the order of the folder listing.
// Returns the full path of the existing entry, or an empty string when there is none or the
// name is not a safe relative name. Folder listings are cached and refreshed when a folder's
// modification time changes.
std::string FindFileNoCase(const std::string& folder, std::string_view name);
std::string FindFileNoCase(const std::string& folder, std::string_view name, EntryKind kind);

// The names of the entries of `folder` (on disk or in a mounted tree) of the kind wanted, in byte
// order, from the same cached listing as the lookup; empty when it is no folder.
std::vector<std::string> ListFolderEntries(const std::string& folder, EntryKind kind);

// Forgets the cached listings of the folder `root` (ending in '/') and of every folder below it:
// for a mounted tree that goes away, whose listings would otherwise stay behind.
void ForgetListingsUnder(const std::string& root);

// The most folder entries the lookup keeps listed at once, over all folders: far more than a
// game's folders hold together, while a shelf of hundreds of big folders is listed again rather
// than kept. Past it, every listing but the one just made is dropped.
inline constexpr size_t MaxCachedListingEntries = 200000;
// The entries the lookup keeps listed now.
size_t CachedListingEntries();

// What `path` is, links followed, on disk or in a mounted tree (MountedTree.h); nothing when it
// does not exist.
std::optional<EntryKind> EntryKindOf(const std::string& path);

// Appends '/' unless `path` is empty or already ends in a separator.
std::string WithTrailingSeparator(std::string path);

}  // namespace platform
