#include "lex_syntax.hpp"

#include <set>

#include "safe_output.hpp"

void print_re(std::ostream& out, std::string pattern) {
  if (pattern.size() >= 2 && pattern[0] == 'R' && pattern[1] == '"') {
    const std::size_t p = pattern.find('(');
    const std::size_t q = pattern.rfind(')');
    // The closing delimiter (after the last ")") must be the opening one.
    const bool raw = p != std::string::npos && q != std::string::npos && q > p &&
                     p == pattern.size() - q &&
                     pattern.compare(2, p - 2, pattern, q + 1, p - 2) == 0;
    if (raw) {
      for (std::size_t i = p + 1; i < q; ++i) {
        // A blank or tab would end the pattern in the rule line.
        if (pattern[i] == ' ')
          out << "\\ ";
        else if (pattern[i] == '\t')
          out << "\\t";
        else
          out << pattern[i];
      }
      return;
    }
  }
  out << pattern;
}

bool is_empty_pattern(const std::string& pattern) {
  safe_output::text_stream out;
  print_re(out, pattern);
  return out.str().empty();
}

lex_code_reader::kind lex_code_reader::next(const std::string& line) {
  if (line.empty()) return other;
  if (in_block_) {
    in_block_ = line.compare(0, 2, "%}") != 0;
    return in_block_ ? code : block_end;
  }
  if (in_comment_) {
    in_comment_ = line.find("*/") == std::string::npos;
    return comment;
  }
  if (line.compare(0, 2, "/*") == 0) {
    in_comment_ = line.find("*/", 2) == std::string::npos;
    return comment;
  }
  if (line[0] == '%') {
    // "%{", "%top{", "%class {", "%init{" open a block of code.
    in_block_ = line.find('{') != std::string::npos;
    return in_block_ ? block_start : directive;
  }
  return line[0] == ' ' || line[0] == '\t' ? code : definition;
}

std::string lex_state_name(const std::string& state) {
  return state == "INITIAL" || state == "*" ? state : "yystate_" + state;
}

bool is_reserved_state_name(const std::string& name) {
  // C++ keywords, alternative tokens included.
  static const std::set<std::string> keywords = {
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
      "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
      "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
      "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
      "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
      "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
      "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
      "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
      "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
      "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
      "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
  // Names with a double underscore, or an underscore and a capital letter
  // first, belong to the compiler and its library; those beginning with yy
  // or YY to the scanner and the parser (yytext, YY_START, yylval, ...).
  if (name.find("__") != std::string::npos) return true;
  if (name.compare(0, 2, "yy") == 0 || name.compare(0, 2, "YY") == 0) return true;
  if (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z') return true;
  return keywords.count(name) != 0;
}

bool is_reserved_lex_code_state_name(const std::string& name) {
  static const std::set<std::string> names = {
      // Macros of the C library headers that a scanner includes.
      "NULL", "offsetof", "EOF", "BUFSIZ", "FILENAME_MAX", "FOPEN_MAX", "L_tmpnam", "TMP_MAX",
      "SEEK_SET", "SEEK_CUR", "SEEK_END", "stdin", "stdout", "stderr", "EXIT_SUCCESS",
      "EXIT_FAILURE", "RAND_MAX", "MB_CUR_MAX", "errno", "EDOM", "ERANGE", "EILSEQ", "assert",
      // Macros that the scanner's run-time headers define for actions.
      "BEGIN", "ECHO",
      // Members of the library's lexer class, which hide a state's name in
      // the actions that switch to it (RE/flex's, which lexgen's has too).
      "text", "str", "wstr", "chr", "wchr", "size", "wsize", "lineno", "lines", "lineno_end",
      "columno", "columns", "columno_end", "chars", "words", "echo", "input", "winput", "unput",
      "wunput", "peek", "output", "in", "out", "matcher", "has_matcher", "new_matcher", "start",
      "push_state", "pop_state", "top_state", "states_empty", "wrap", "debug", "set_debug",
      "lexer_error", "switch_streams", "LexerInput", "LexerOutput", "LexerError", "Matcher",
      // Namespaces of the library, the scanner's run-time and the tree.
      "std", "reflex", "ast"};
  for (const scanner_member& member : scanner_members)
    if (name == member.name) return true;
  // Those ending in "_" belong to the lexer class's fields.
  return is_reserved_state_name(name) || name.back() == '_' || names.count(name) != 0;
}

const scanner_member scanner_members[2] = {{"std::vector<std::string>", "filenames"},
                                           {"int", "activefile"}};
