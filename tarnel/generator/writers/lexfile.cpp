// The ".lex" writer: the RE/flex description of the described language's
// scanner, driven by the Bison parser through the bison-bridge interface.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <sstream>

#include "actions.hpp"
#include "driver.hpp"
#include "lex_syntax.hpp"
#include "names.hpp"
#include "options.hpp"
#include "output_text.hpp"
#include "safe_output.hpp"
#include "tables.hpp"
#include "walk.hpp"
#include "writers.hpp"

namespace {

// The token of a match that no rule names: the whole match, NUL bytes
// included, looked up among the literals (a NUL is then an undefined token
// rather than the end of the input).
const char* const literal_of_match = "yyliteral(std::string(yytext,yyleng))";

const symbolinfo& terminal_info(const std::string& text) {
  static const symbolinfo none;
  auto it = symbols.find(normalize_terminal(text));
  return it == symbols.end() ? none : it->second;
}

// The statement that stores the matched text in the token's value, for the
// types that take it as it stands ("" for the others).
std::string text_value(const std::string& type, int member) {
  const std::string field = "yylval.f" + std::to_string(member) + "_";
  if (type == "std::string" || type == "std::string?") return field + "=yytext; ";
  if (type == "char" || type == "char?") return field + "=yytext[0]; ";
  return "";
}

// The start states of a rule: "<", `lead` (when given) and the names as
// the ".lex" declares them, separated by ",", then ">".
template <typename Names>
void write_states_prefix(std::ostream& out, const Names& names, const char* lead = nullptr) {
  out << "<";
  bool first = true;
  if (lead) {
    out << lead;
    first = false;
  }
  for (const std::string& s : names) {
    if (!first) out << ",";
    first = false;
    out << lex_state_name(s);
  }
  out << ">";
}

// The first and the other characters of a C++ identifier in scanner code
// (the names of a lex definition may hold "-" as well).
bool is_identifier_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

// The last character before `at` in `text` that is no blank or line break,
// with the one before it; '\0' for none.
std::pair<char, char> before(const std::string& text, std::size_t at) {
  while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]))) --at;
  return {at > 0 ? text[at - 1] : '\0', at > 1 ? text[at - 2] : '\0'};
}

// The same after `at`: the first character and the one after it.
std::pair<char, char> after(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return {at < text.size() ? text[at] : '\0', at + 1 < text.size() ? text[at + 1] : '\0'};
}

// Where the literal that opens at code[p] (a quote) ends: after its closing
// quote, or at the end of the line.
std::size_t literal_end(const std::string& code, std::size_t p) {
  const char quote = code[p];
  for (++p; p < code.size() && code[p] != quote && code[p] != '\n'; ++p)
    if (code[p] == '\\') ++p;
  return std::min(p + 1, code.size());
}

// Scanner code with the start states of the rules named as the ".lex"
// declares them: every identifier that is a state's name, unless it is a
// member (after ".", "->" or "::"), a call (before "(") or a scope (before
// "::"). Literals, comments and preprocessor lines are left as they stand.
std::string rename_states(const std::string& code) {
  if (lex_states.empty()) return code;
  std::string out;
  const std::size_t n = code.size();
  bool line_start = true;  // nothing but blanks since the last line break
  for (std::size_t p = 0; p < n;) {
    const char c = code[p];
    const char next = p + 1 < n ? code[p + 1] : '\0';
    std::size_t end = p + 1;
    if (line_start && c == '#') {
      end = code.find('\n', p);
    } else if (c == '/' && next == '/') {
      end = code.find('\n', p);
    } else if (c == '/' && next == '*') {
      end = code.find("*/", p + 2);
      if (end != std::string::npos) end += 2;
    } else if (c == '"' || c == '\'') {
      end = literal_end(code, p);
    } else if (c >= '0' && c <= '9') {
      // A number, suffixes and digit separators included.
      while (end < n && (is_identifier_char(code[end]) || code[end] == '.' || code[end] == '\'' ||
                         ((code[end] == '+' || code[end] == '-') &&
                          std::strchr("eEpP", code[end - 1]))))
        ++end;
    } else if (is_identifier_start(c)) {
      while (end < n && is_identifier_char(code[end])) ++end;
      const std::string word = code.substr(p, end - p);
      if (end < n && code[end] == '"' && word.back() == 'R') {
        // A raw string literal: R"delimiter( ... )delimiter".
        const std::size_t open = code.find('(', end);
        const std::string close =
            open == std::string::npos ? "" : ")" + code.substr(end + 1, open - end - 1) + "\"";
        const std::size_t at = close.empty() ? std::string::npos : code.find(close, open);
        end = at == std::string::npos ? n : at + close.size();
      } else if (lex_states.count(word)) {
        const auto [b1, b2] = before(out, out.size());
        const auto [a1, a2] = after(code, end);
        const bool member = b1 == '.' || (b1 == '>' && b2 == '-') || (b1 == ':' && b2 == ':');
        if (!member && a1 != '(' && !(a1 == ':' && a2 == ':')) {
          out += lex_state_name(word);
          p = end;
          line_start = false;
          continue;
        }
      }
    }
    if (end == std::string::npos || end > n) end = n;
    out.append(code, p, end - p);
    if (c == '\n' || (end > p && code[end - 1] == '\n'))
      line_start = true;
    else if (c != ' ' && c != '\t')
      line_start = false;
    p = end;
  }
  return out;
}

void write_terminal_action(std::ostream& out, ast::lterm_node* action) {
  out << "{";
  if (action->f1_) {
    const std::string terminal = action->f1_;
    const symbolinfo& info = terminal_info(terminal);
    const int member = member_of(info.type);
    if (ast::Term_domain* value = action->f2_) {
      // A node is the value of a terminal of its domain only.
      auto node = dynamic_cast<ast::tnode_node*>(value);
      if (node && nodes.count(node->f1_) && !is_domain_name(info.type))
        yyerror(&node->yyloc, "Type of node can't assign to " + info.type);
      // The value stands on its own line and in its own column of the
      // description, after the member it is stored in.
      const std::string field = "yylval.f" + std::to_string(member) + "_=";
      show_line(out, value->yyloc.first.line,
                value->yyloc.first.column - static_cast<int>(field.size()));
      out << field;
      gen_mode = 1;
      safe_output::text_stream term;
      gen_code(term, value, 0);
      out << rename_states(term.str()) << "; ";
    } else {
      const std::string store = text_value(info.type, member);
      if (!store.empty()) out << " " << store;
    }
    out << " return " << token_of(info);
  } else {
    out << " return " << literal_of_match;
  }
  out << "; }\n";
}

void write_code_action(std::ostream& out, ast::lcode_node* action) {
  return_field = 0;
  find_return_field(action->f1_);
  gen_mode = 1;
  safe_output::text_stream code;
  gen_code_line(code, action->f1_, 0, 0);
  out << "{" << rename_states(code.str()) << "\t}\n";
}

// Whether the scan itself must zero the token value. The parser keeps the
// previous token's value, and a text member still shares its text with the
// copy on the parser's stack: assigning the new text would free it. With full
// source ranges the scanner entry of the ".lex" zeroes the value instead.
bool clears_value() { return locations_flag != 2; }

// The code block that runs at the start of every scan.
void write_init_block(std::ostream& out) {
  out << "%{\n";
  if (!lex_states.empty()) out << "default:";
  if (clears_value()) out << "\tyyclear_attr(yylval);\n";
  gen_mode = 0;
  // The scanner generator ends the block only at a "%}" that begins a line.
  safe_output::text_stream code;
  gen_code_section(code, lexinitcode, true);
  out << rename_states(code.str()) << "%}\n";
}

void write_literal_rules(std::ostream& out) {
  for (const auto& entry : symbols) {
    if (!isliteral(entry.first)) continue;
    const symbolinfo& info = entry.second;
    out << literal_to_re(entry.first) << "\t" << text_value(info.type, member_of(info.type))
        << "return " << token_of(info) << ";\n";
  }
}

void write_default_rule(std::ostream& out) {
  if (lexdefault_flag == 1) return;
  if (!lex_states.empty()) write_states_prefix(out, lex_states, "INITIAL");
  out << ".|\\n\t";
  if (lexdefault_flag == 0)
    out << "yyerror(\"No rules for char \"+std::to_string(yytext[0]&0xFF));\n";
  else if (lexdefault_flag == 2)
    out << ";\n";
  else
    out << "return " << literal_of_match << ";\n";
}

// The "%code lex" blocks, states renamed in the lines of C++ code.
void write_lex_code(std::ostream& out) {
  lex_code_reader reader;
  for (const std::string& text : lex_code_blocks()) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const lex_code_reader::kind kind = reader.next(line);
      if (kind == lex_code_reader::code) {
        line = rename_states(line);
      } else if (kind == lex_code_reader::block_start) {
        const std::size_t brace = line.find('{') + 1;
        line = line.substr(0, brace) + rename_states(line.substr(brace));
      }
      out << line << (lines.eof() ? "" : "\n");
    }
  }
}

// The rules of the lexer section, one line each (the initialisation block is
// skipped).
void write_lexer_rules(std::ostream& out, ast::List<ast::Lrule_domain*> lex) {
  for (ast::Lrule_domain* r : lex) {
    auto rule = dynamic_cast<ast::lexrule_node*>(r);
    if (!rule) continue;
    if (rule->f1_) write_states_prefix(out, rule->f1_);
    print_re(out, rule->f2_);
    out << "\t";
    ast::Laction_domain* action = rule->f3_;
    if (auto term = dynamic_cast<ast::lterm_node*>(action))
      write_terminal_action(out, term);
    else if (dynamic_cast<ast::lskip_node*>(action))
      out << ";\n";
    else if (dynamic_cast<ast::lnext_node*>(action))
      out << "|\n";
    else if (auto code = dynamic_cast<ast::lcode_node*>(action))
      write_code_action(out, code);
  }
}

// Bytes written as \xNN: the high half, the angle brackets (start-condition
// syntax) and control characters, which must not stand raw in the file.
bool is_hex_escaped(unsigned char c) { return c >= 127 || c == '<' || c == '>' || c < ' '; }

}  // namespace

std::vector<std::string> lex_code_blocks() {
  std::vector<std::string> texts;
  for (const ast::List<ast::Code_domain*>& block : lexcode_blocks) {
    safe_output::text_stream code;
    gen_code_section(code, block, false);
    std::string text = code.str();
    const std::size_t start = text.find_first_not_of(" \t");
    if (start != std::string::npos && text[start] != '\n') text.erase(0, start);
    texts.push_back(text);
  }
  return texts;
}

void create_lexfile(std::ostream& out, const std::string& name, ast::List<ast::Lrule_domain*> lex) {
  if (case_flag) out << "%option case-insensitive\n";
  if (inter_flag) out << "%option interactive\n";
  if (!yywrap_flag) out << "%option noyywrap\n";
  out << "%option bison-bridge noline\n";

  out << "%top{\n#include \"" << header_include(name) << "\"\n";
  if (locations_flag != 0) out << "#define YY_USER_ACTION yysetloc();\n";
  if (locations_flag == 1) out << "int yylineno;\n";
  out << "%}\n";

  write_lines(out, {"", "%class {", "public:"});
  for (const scanner_member& member : scanner_members)
    out << "  " << member.type << " " << member.name << ";\n";
  out << "%}\n";
  write_lines(out, {"", "%init {", "  filenames.push_back(\"\");", "  activefile=0;", "%}"});
  if (locations_flag == 2) {
    write_lines(out, {"", "%class {", "public: YYLTYPE yylloc;", "  void yysetloc(){",
                      "    yylloc.first.line=lineno();", "    yylloc.first.file=activefile;",
                      "    yylloc.first.column=short(columno()+1);", "    yylloc.last.line=lineno();",
                      "    yylloc.last.file=activefile;",
                      "    yylloc.last.column=short(columno()+size());", "  }", "%}"});
  } else if (locations_flag == 1) {
    write_lines(out, {"", "%class {", "  void yysetloc(){", "#undef yylineno",
                      "    yylineno=lineno();", "  }", "%}"});
  }

  gen_mode = 0;
  write_lex_code(out);

  if (!lex_states.empty()) {
    out << "%x";
    for (const std::string& s : lex_states) out << " " << lex_state_name(s);
    out << "\n";
  }
  for (const lexdefinfo& def : lexdefs) {
    out << def.name << "\t";
    print_re(out, def.re);
    out << "\n";
  }
  out << "%%\n";

  if (clears_value() || lexinitcode) write_init_block(out);
  if (literal_flag) write_literal_rules(out);
  write_lexer_rules(out, lex);
  write_default_rule(out);
  out << "%%\n";

  if (locations_flag == 2) {
    write_lines(out, {"", "int yylex(YYSTYPE* lvalp, YYLTYPE* llocp, void* scanner) {",
                      "  yyscanner_t* scanp=static_cast<yyscanner_t*>(scanner);",
                      "  yyclear_attr(*lvalp);", "  int t=scanp->yylex(*lvalp);",
                      "  *llocp=scanp->yylloc;", "  return t;", "}"});
  }
  write_lines(out, {"", "const char *yylex_filename(void* scanner, int i)",
                    "{ if(!scanner) return \"\"; ",
                    "  yyscanner_t* scanp=static_cast<yyscanner_t*>(scanner);",
                    "  if(i<0) i=scanp->activefile;",
                    "  if(i>=scanp->filenames.size()) return \"\";",
                    "  return scanp->filenames[i].c_str();", "}",
                    "void yylex_init(yyscan_t *scanner, FILE *f, const std::string& n)",
                    "{ yyscanner_t* scanp=new yyscanner_t;",
                    "  *scanner = static_cast<yyscan_t>(scanp);",
                    "  scanp->in(reflex::Input(f));", "  scanp->filenames[0]=n;", "}",
                    "void yylex_init(yyscan_t *scanner, const std::string& s)",
                    "{ yyscanner_t* scanp=new yyscanner_t;",
                    "  *scanner = static_cast<yyscan_t>(scanp);", "  scanp->in(s);", "}",
                    "void yylex_init(yyscan_t *scanner, std::istream &s, const std::string& n)",
                    "{ yyscanner_t* scanp=new yyscanner_t;",
                    "  *scanner = static_cast<yyscan_t>(scanp);",
                    "  scanp->in(reflex::Input(s));", "  scanp->filenames[0]=n;", "}"});
}

std::string literal_to_re(const std::string& literal) {
  const std::string text =
      decode_string(literal.size() >= 2 ? literal.substr(1, literal.size() - 2) : "");
  static const std::string specials = "\\'\"{}()*+.?[]/|$^ ";
  std::string re;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '%' && re.empty()) {
      // A rule line that begins with "%" may be read as a directive ("%%",
      // "%{").
      re += "\\%";
    } else if (c == '\n') {
      re += "\\n";
    } else if (c == '\t') {
      re += "\\t";
    } else if (specials.find(ch) != std::string::npos) {
      re += '\\';
      re += ch;
    } else if (is_hex_escaped(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      re += hex;
    } else {
      re += ch;
    }
  }
  return re;
}

void find_return_field(ast::List<ast::Code_domain*> code) {
  walk_code(code, [](ast::Code_domain* c) {
    auto token = dynamic_cast<ast::token_node*>(c);
    if (!token) return;
    const int member = member_of(code_terminal(token).type);
    if (return_field != 0 && member != 0 && member != return_field)
      yyerror(&token->yyloc, "Return terminals with different types");
    if (member != 0) return_field = member;
  });
}
