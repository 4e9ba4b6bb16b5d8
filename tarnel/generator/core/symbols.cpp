#include "symbols.hpp"

#include "driver.hpp"
#include "names.hpp"
#include "options.hpp"

std::string terminal_key(const std::string& written, YYLTYPE* loc) {
  const std::string key = normalize_terminal(written);
  // The grammar file would carry the character itself, which Bison refuses,
  // and a one-character literal would have the token code of the end of the
  // input.
  if (isliteral(key) && key.find('\0') != std::string::npos)
    yyerror(loc, "Null character in terminal " + written);
  return key;
}

std::string new_symbol(const std::string& base) {
  const std::string encoded = encode_symbol(base);
  // Searching from "_1" every time would make a rule with many groups cost
  // time quadratic in their number.
  int& k = new_symbol_suffixes[encoded];
  std::string candidate = k == 0 ? encoded : encoded + "_" + std::to_string(k);
  while (symbols.count(candidate)) candidate = encoded + "_" + std::to_string(++k);
  add_symbol(candidate, "");
  return candidate;
}

bool own_kind(const nodeinfo& info) { return using_list.empty() || info.declared; }

bool own_domain(const domaininfo& domain) {
  if (using_list.empty()) return true;
  for (const std::string& kind : domain.node_set) {
    auto it = nodes.find(kind);
    if (it != nodes.end() && it->second.declared) return true;
  }
  return false;
}
