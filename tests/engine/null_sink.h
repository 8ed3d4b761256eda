// A search sink that takes every report and keeps none, for tests that look only at the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/search_job.h"

namespace qm::test {

class NullSink : public SearchSink {
 public:
  void OnPatternText(std::string_view) override {}
  void OnProgressPath(std::string_view) override {}
  void OnFileResult(int32_t, size_t) override {}
  void OnSearchEnd(int32_t) override {}
};

}  // namespace qm::test
