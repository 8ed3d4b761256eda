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
  // properties). It finds in lines of ASCII what PCRE2 finds there; lines with other bytes are
  // the caller's.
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
    // block.size() when there is none; nothing when the automaton failed. The lines of block
    // from pos on must be ASCII.
    std::optional<size_t> Find(std::string_view block, size_t pos);

   private:
    std::shared_ptr<const BlockPrefilter> prefilter_;
    hs_scratch* scratch_ = nullptr;
  };

 private:
  explicit BlockPrefilter(hs_database* database) : database_(database) {}
  hs_database* database_;
};

// The offset of the first byte at or after pos that is not ASCII, or block.size().
size_t FindNonAscii(std::string_view block, size_t pos);

}  // namespace qm
