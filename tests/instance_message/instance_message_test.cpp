#include "app/shell/instance_message.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::string_literals;

TEST(InstanceMessage, FoldersComeBackAsTheyWentEvenInPieces) {
  const std::vector<std::vector<std::string>> requests = {
      {}, {"/"}, {"/home/u/my notes", "/tmp/a\nb", "/srv/\xE6\x97\xA5\xE6\x9C\xAC"}};
  for (const auto& folders : requests) {
    const std::string bytes = EncodeFindInRequest(folders);
    std::vector<std::string> decoded;
    // Every shorter piece is a request under way, never a wrong one.
    for (size_t length = 0; length < bytes.size(); ++length)
      EXPECT_EQ(DecodeFindInRequest(std::string_view(bytes).substr(0, length), decoded), RequestState::Incomplete)
          << length;
    ASSERT_EQ(DecodeFindInRequest(bytes, decoded), RequestState::Complete);
    EXPECT_EQ(decoded, folders);
  }
}

TEST(InstanceMessage, AnythingElseIsRefused) {
  const std::string cases[] = {
      "GET / HTTP/1.0\r\n\r\n",
      "QMFIND2\n/a\0\0"s,
      "QMFIND1\nrelative\0\0"s,   // only absolute folders
      "QMFIND1\nrel"s,            // not even while under way
      "QMFIND1\n/a\0\0/b\0\0"s,   // bytes after the end
      "QMFIND1\n/" + std::string(kMaxFindInRequestBytes, 'a'),
  };
  for (const std::string& bytes : cases) {
    std::vector<std::string> folders;
    EXPECT_EQ(DecodeFindInRequest(bytes, folders), RequestState::Invalid) << bytes.substr(0, 40);
    EXPECT_TRUE(folders.empty());
  }
}

}  // namespace
}  // namespace qm
