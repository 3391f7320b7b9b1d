// Where a write to a path lands when the path is a symbolic link: a file
// replaced by renaming a new copy over it must be the link's target, or the
// rename would put a plain file in the link's place.
#pragma once
#include <string>

// The path at the end of the chain of symbolic links that starts at path;
// path itself when it is not a link. The target need not exist. False, with
// *error saying why, for a chain that loops or a link that cannot be read.
bool FollowLinks(const std::string& path, std::string* target, std::string* error);

// The folder part of a path, without the last slash; "." for a bare name.
std::string FolderOf(const std::string& path);
