// Writing a file whole or not at all. The text goes to a temporary file in
// the target's folder, which is renamed over the target only once every byte
// is written and flushed: a failure or a stop part way never leaves the
// target truncated, and an existing file stays as it was.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace velmora {

// Calls write with a stream open on the temporary file, then puts the file in
// place. Returns 0, or the errno of the first failure (writing, flushing,
// closing, renaming); after a failure the temporary file is removed and the
// target untouched. A new file gets the permissions a plain fopen would give
// it; an existing one keeps its own.
int writeFileAtomically(const std::string& path, const std::function<void(std::FILE*)>& write);

} // namespace velmora
