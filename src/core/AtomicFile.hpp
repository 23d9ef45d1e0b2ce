// Writing an output file whole or not at all. A missing path or a regular
// file gets the text through a temporary file in the target's folder, renamed
// over the target only once every byte is written and flushed: a failure or a
// stop part way never leaves the target truncated, and an existing file stays
// as it was. A symbolic link is followed: the file it leads to is replaced
// that way and the link stays. Anything else (a device such as /dev/null or
// /dev/full, a FIFO, a socket) is written through with ordinary writes:
// renaming over it would replace the node itself, for every user of it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace velmora {

// Calls write with a stream open on the temporary file (or on the path
// itself, for what is no regular file), then puts the file in place. Returns
// 0, or the errno of the first failure (opening, writing, flushing, closing,
// renaming); after a failure the temporary file is removed and the target
// untouched. A new file gets the permissions a plain fopen would give it; an
// existing one keeps its own.
int writeFileAtomically(const std::string& path, const std::function<void(std::FILE*)>& write);

} // namespace velmora
