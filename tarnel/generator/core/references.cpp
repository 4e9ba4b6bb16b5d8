/*
 * Finds "$" references in action texts with scanners written to stop exactly where ref_re and
 * xref_re would, and collects the positions they name. find_ref handles "$$" and "$digits";
 * xref_finder handles "$name" and "$[name]", keeping one remembered scan per quote kind across
 * calls on the same text. collect_ref walks a text with find_ref and turns each match into a
 * position through read_decimal; the collect_refs overloads apply it to term arguments and lexem
 * code, and string_uses keeps only arguments that are exactly "$k".
 */
#include "references.hpp"

#include <optional>

#include "names.hpp"
#include "tables.hpp"
#include "walk.hpp"

const std::regex ref_re(R"re(\$(\d+|\$))re", std::regex::ECMAScript);
// Letters are the Latin ones and the code page 1251 letters (0xC0 to 0xFF,
// 0xA8 and 0xB8).
const std::regex xref_re(
    R"re(\$(\[('.*?'|\".*?\"|\?.*?\?|[a-zA-Z\xC0-\xFF\xB8\xA8][-._a-zA-Z0-9\xC0-\xFF\xB8\xA8]*)\]|[a-zA-Z\xC0-\xFF\xB8\xA8][_a-zA-Z0-9\xC0-\xFF\xB8\xA8]*))re",
    std::regex::ECMAScript);

namespace {

bool is_ref_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0 ||
         c == 0xB8 || c == 0xA8;
}

// Characters after the first letter of a bare "$name".
bool is_ref_name_char(unsigned char c) {
  return is_ref_letter(c) || is_digit(c) || c == '_';
}

// Characters after the first letter of a bracketed "$[name]".
bool is_bracket_name_char(unsigned char c) {
  return is_ref_name_char(c) || c == '-' || c == '.';
}

// The pattern's "." matches anything but a line break.
bool is_line_break(char c) { return c == '\n' || c == '\r'; }

}  // namespace

bool find_ref(const std::string& text, std::size_t from, ref_match& m) {
  const std::size_t n = text.size();
  // A "$" in the last place has nothing after it, so the loop stops one short; "$12x" gives length
  // 3 and "$$" length 2.
  for (std::size_t p = from; p + 1 < n; ++p) {
    if (text[p] != '$') continue;
    if (text[p + 1] == '$') {
      m = {p, 2, false};
      return true;
    }
    if (is_digit(text[p + 1])) {
      std::size_t r = p + 2;
      while (r < n && is_digit(text[r])) ++r;
      m = {p, r - p, false};
      return true;
    }
  }
  return false;
}

xref_finder::xref_finder(const std::string& text) : text_(text) {}

std::size_t xref_finder::bracket_end(std::size_t k) {
  const std::string& s = text_;
  const std::size_t n = s.size();
  if (k >= n) return std::string::npos;
  const char open = s[k];
  if (open == '\'' || open == '"' || open == '?') {
    scan& last = scans_[open == '\'' ? 0 : open == '"' ? 1 : 2];
    const std::size_t from = k + 1;
    // The earlier scan passed every position from last.from to last.to without stopping, except at
    // last.to, so a start inside that span stops there as well and is not scanned again.
    if (last.from == std::string::npos || from < last.from || from > last.to) {
      std::size_t j = from;
      while (j < n && !is_line_break(s[j]) && !(s[j] == open && j + 1 < n && s[j + 1] == ']')) ++j;
      // found holds only when the scan stopped on the quote; a stop at a line break or at the end
      // means no closing quote on this line.
      last = {from, j, j < n && !is_line_break(s[j])};
    }
    // The result lies past the quote and the "]": for "$['x']" the quote at 4 gives 6, a match
    // length of 6.
    return last.found ? last.to + 2 : std::string::npos;
  }
  if (!is_ref_letter(open)) return std::string::npos;
  std::size_t j = k + 1;
  while (j < n && is_bracket_name_char(s[j])) ++j;
  // An unquoted name must run straight to "]"; otherwise find moves on to the next "$".
  return j < n && s[j] == ']' ? j + 1 : std::string::npos;
}

bool xref_finder::find(std::size_t from, ref_match& m) {
  const std::string& text = text_;
  const std::size_t n = text.size();
  for (std::size_t p = from; p + 1 < n; ++p) {
    if (text[p] != '$') continue;
    const std::size_t q = p + 1;
    if (text[q] == '[') {
      // "[" is no letter, so a bare name cannot start here either.
      std::size_t end = bracket_end(q + 1);
      if (end == std::string::npos) continue;
      m = {p, end - p, true};
      return true;
    }
    if (is_ref_letter(text[q])) {
      std::size_t r = q + 1;
      while (r < n && is_ref_name_char(text[r])) ++r;
      m = {p, r - p, false};
      return true;
    }
  }
  return false;
}

bool find_xref(const std::string& text, std::size_t from, ref_match& m) {
  return xref_finder(text).find(from, m);
}

void collect_ref(const std::string& text, std::set<int>& refs) {
  ref_match m;
  for (std::size_t from = 0; find_ref(text, from, m); from = m.pos + m.len) {
    // from advances past each match, so "$1$$" yields 1 and then 0; a number past INT_MAX reads as
    // nullopt and is left out.
    if (text[m.pos + 1] == '$')
      refs.insert(0);
    else if (auto k = read_decimal(text, m.pos + 1))
      refs.insert(*k);
  }
}

void collect_refs(ast::Term_domain* term, std::set<int>& refs) {
  if (auto t = dynamic_cast<ast::tnode_node*>(term)) {
    for (const std::string& arg : t->f2_) collect_ref(arg, refs);
  } else if (auto s = dynamic_cast<ast::snode_node*>(term)) {
    collect_ref(s->f1_, refs);
  }
}

void collect_refs(ast::List<ast::Code_domain*> code, std::set<int>& refs) {
  walk_code(code, [&refs](ast::Code_domain* c) {
    if (auto l = dynamic_cast<ast::lexem_node*>(c)) collect_ref(l->f1_, refs);
  });
}

namespace {

// k when `text` is exactly "$" followed by the decimal k.
std::optional<int> exact_ref(const std::string& text) {
  if (text.size() < 2 || text[0] != '$') return std::nullopt;
  std::optional<int> k = read_decimal(text, 1);
  // Comparing with the number written back rejects "$01" and "$3x", so only the plain spelling
  // counts.
  if (k && text.compare(1, std::string::npos, std::to_string(*k)) == 0) return k;
  return std::nullopt;
}

}  // namespace

std::set<int> string_uses(ast::Term_domain* term) {
  std::set<int> uses;
  if (auto s = dynamic_cast<ast::snode_node*>(term)) {
    if (auto k = exact_ref(s->f1_)) uses.insert(*k);
    return uses;
  }
  auto t = dynamic_cast<ast::tnode_node*>(term);
  if (!t) return uses;
  auto found = nodes.find(t->f1_);
  if (found == nodes.end()) return uses;
  const auto& types = found->second.node_types;
  // Arguments are numbered from 1 against node_types, so node_types[0] is never compared and
  // arguments past the end of node_types are ignored.
  std::size_t i = 0;
  for (const std::string& arg : t->f2_) {
    ++i;
    if (i < types.size() && types[i] == "std::string?")
      if (auto k = exact_ref(arg)) uses.insert(*k);
  }
  return uses;
}
