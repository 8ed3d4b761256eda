// One mask of a mask list, ready to match file or folder names; letter case never counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class CompiledPattern;

class NamePattern {
 public:
  // A wildcard mask: "*" stands for any run of characters, "?" for one character, anything else
  // for itself; it matches the whole name (*.c matches a.c, not a.c.bak). An empty mask matches
  // every name.
  static NamePattern Wildcard(std::string_view mask);
  // A regular expression, which matches where it is found in the name unless it anchors itself.
  static NamePattern Regex(std::shared_ptr<const CompiledPattern> compiled);

  bool Matches(std::string_view name) const;

 private:
  enum class Kind : uint8_t { AnyRun, AnyChar, Char };
  struct Token {
    Kind kind;
    uint32_t key;  // Char: the character's CaseKey
  };
  std::shared_ptr<const CompiledPattern> regex_;
  std::vector<Token> tokens_;
  bool everyName_ = false;
};

// What a mask list means.
enum class MaskList {
  Wildcards,    // a blank item matches every name
  Regexes,      // a blank item matches every name
  Exclusions,   // wildcards; a blank item leaves nothing out
};

// Compiles every mask of a list separated by ";" (each trimmed of white space) into patterns.
// Stops at the first one that does not compile and returns false; those before it stay in
// patterns.
bool BuildMaskList(std::string_view masks, MaskList kind, std::vector<NamePattern>& patterns);

// Whether any of patterns matches name.
bool AnyMatches(const std::vector<NamePattern>& patterns, std::string_view name);

}  // namespace qm
