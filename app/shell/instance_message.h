// The request a later start of the program hands to the running window: the folders to search.
// "QMFIND1\n", then each folder as bytes ended by a NUL, then one more NUL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr size_t kMaxFindInRequestBytes = 64 * 1024;

std::string EncodeFindInRequest(const std::vector<std::string>& folders);

enum class RequestState { Incomplete, Invalid, Complete };

// Complete with the folders, Incomplete while more bytes may finish it, Invalid for anything
// else: another header, a folder that is not an absolute path, more than the limit, bytes after
// the end.
RequestState DecodeFindInRequest(std::string_view bytes, std::vector<std::string>& folders);

}  // namespace qm
