// References in the description's action texts: "$$" and "$1", "$2", ...
// for positions, "$name" and "$[name]" for names. They are found by
// hand-written scanners that match exactly what the patterns below match;
// the positions that an action or a value term refers to are collected from
// them.
#pragma once

#include <cstddef>
#include <regex>
#include <set>
#include <string>

#include "tarnel.hpp"

// Positional references "$<digits>" and "$$".
extern const std::regex ref_re;
// Named references "$name" and "$[name]" (group 1: all after "$"; group 2:
// the bracketed name without its brackets).
extern const std::regex xref_re;

// A reference found in a text by find_ref or find_xref.
struct ref_match {
  std::size_t pos = 0;     // offset of the "$"
  std::size_t len = 0;     // length of the whole reference, "$" included
  bool bracketed = false;  // "$[...]": the name is text.substr(pos + 2, len - 3)
};

// Hand-written equivalents of searching with ref_re and xref_re: the first
// reference at or after `from`, exactly where and as long as the pattern's
// match would be. They use no recursion, so long texts are safe (the regex
// engine overflows the stack on references of some ten thousand letters).
bool find_ref(const std::string& text, std::size_t from, ref_match& m);
bool find_xref(const std::string& text, std::size_t from, ref_match& m);

// find_xref for a text searched from left to right, one reference after the
// other. It remembers how far it looked for the end of a quoted "$['...']",
// so a text full of "$['" that never close is read once, not once for each.
class xref_finder {
 public:
  explicit xref_finder(const std::string& text);
  bool find(std::size_t from, ref_match& m);

 private:
  // Given the position after "$[", the position after the closing "]", or
  // npos when no bracketed name starts there. A quoted name ends at the
  // first closing quote that is directly followed by "]" (the lazy match).
  std::size_t bracket_end(std::size_t k);

  // The last search for a closing quote of one kind followed by "]": from
  // `from`, it stopped at `to`, on such a quote when `found`, else at a line
  // break or the end of the text. A later search starting in between ends
  // the same way.
  struct scan {
    std::size_t from = std::string::npos, to = 0;
    bool found = false;
  };
  const std::string& text_;
  scan scans_[3];  // "'", '"', '?'
};

// Add the positions referenced by "$<digits>" (and 0 for "$$") in a text, in
// the argument texts of a value term, or in action code, to `refs`. A number
// that does not fit an int names no element and is no reference.
void collect_ref(const std::string& text, std::set<int>& refs);
void collect_refs(ast::Term_domain* term, std::set<int>& refs);
void collect_refs(ast::List<ast::Code_domain*> code, std::set<int>& refs);

// Every k whose text the value term takes over: the term is exactly "$k",
// or it builds a declared node kind whose argument that is exactly "$k"
// fills an optional string field. Found in one walk over the arguments.
std::set<int> string_uses(ast::Term_domain* term);
