// Finds, in a block of lines, where a regular expression may match, with an automaton that reads
// the block once (Hyperscan in its prefilter mode): it reports a match wherever the pattern has
// one, and perhaps more. PCRE2 still decides every match and its spans.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

struct hs_database;
struct hs_scratch;

namespace qm {

class BlockPrefilter {
 public:
  // Null when the automaton does not take the pattern (UTF-8, PCRE2's UTF mode with Unicode
  // properties). In a block that is not all ASCII, any line with a byte that is not ASCII is a
  // candidate.
  static std::shared_ptr<const BlockPrefilter> Compile(std::string_view utf8Pattern, bool caseless);
  ~BlockPrefilter();
  BlockPrefilter(const BlockPrefilter&) = delete;
  BlockPrefilter& operator=(const BlockPrefilter&) = delete;

  // The scratch space of one thread.
  class Scanner {
   public:
    explicit Scanner(std::shared_ptr<const BlockPrefilter> prefilter);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    bool ok() const { return scratch_ != nullptr; }
    // An offset inside the line where the first match at or after pos (a line start) ends;
    // block.size() when there is none; nothing when the automaton failed. ascii: the block holds
    // only ASCII (IsAsciiBlock).
    std::optional<size_t> Find(std::string_view block, size_t pos, bool ascii);

   private:
    std::shared_ptr<const BlockPrefilter> prefilter_;
    hs_scratch* scratch_ = nullptr;
  };

 private:
  BlockPrefilter(hs_database* ascii, hs_database* mixed) : ascii_(ascii), mixed_(mixed) {}
  hs_database* ascii_;  // the pattern alone
  hs_database* mixed_;  // and any byte that is not ASCII
};

// Whether every byte of the block is ASCII.
bool IsAsciiBlock(std::string_view block);

}  // namespace qm
