#include "app/shell/instance_message.h"

#include <utility>

namespace qm {
namespace {

constexpr std::string_view kHeader = "QMFIND1\n";

}  // namespace

std::string EncodeFindInRequest(const std::vector<std::string>& folders) {
  std::string bytes(kHeader);
  for (const std::string& folder : folders) {
    bytes += folder;
    bytes += '\0';
  }
  bytes += '\0';
  return bytes;
}

RequestState DecodeFindInRequest(std::string_view bytes, std::vector<std::string>& folders) {
  folders.clear();
  if (bytes.size() > kMaxFindInRequestBytes) return RequestState::Invalid;
  if (bytes.size() < kHeader.size())
    return kHeader.substr(0, bytes.size()) == bytes ? RequestState::Incomplete : RequestState::Invalid;
  if (bytes.substr(0, kHeader.size()) != kHeader) return RequestState::Invalid;
  std::vector<std::string> decoded;
  for (size_t at = kHeader.size(); at < bytes.size();) {
    // Each folder is a path from its first byte on, also while it is under way.
    const size_t end = bytes.find('\0', at);
    if (end == at) {
      // The end mark: the request is whole, with nothing after it.
      if (end + 1 != bytes.size()) return RequestState::Invalid;
      folders = std::move(decoded);
      return RequestState::Complete;
    }
    if (bytes[at] != '/') return RequestState::Invalid;
    if (end == std::string_view::npos) break;
    decoded.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return RequestState::Incomplete;
}

}  // namespace qm
