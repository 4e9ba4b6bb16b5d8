// What the ".lex" is made of, as the passes that check a description and
// the writer of the ".lex" both see it: patterns as the file carries them,
// the lines of its definitions section as the scanner generator reads them,
// and the names of start states.
#pragma once

#include <ostream>
#include <string>

// Writes one pattern; a raw string literal R"d(...)d" is written as its body
// with blanks escaped.
void print_re(std::ostream& out, std::string pattern);
// Whether print_re writes nothing for the pattern (an empty raw string):
// no scanner generator takes a rule or definition without a pattern.
bool is_empty_pattern(const std::string& pattern);

// How the scanner generator reads the lines of the definitions section,
// where the "%code lex" blocks stand one after the other: C++ code (in a
// block that a "%" line with "{" opens and a "%}" line ends, or indented),
// comments, directives, and lines that may define a named pattern.
class lex_code_reader {
 public:
  enum kind { other, code, block_start, block_end, comment, directive, definition };
  // The kind of the next line (empty lines are "other").
  kind next(const std::string& line);

 private:
  bool in_block_ = false;
  bool in_comment_ = false;
};

// A start state of the lexer rules under the name the ".lex" declares it
// by, which no name that the scanner sees can clash with: "yystate_" and
// the state's name (INITIAL and "*" as they are). The scanner's code names
// it so wherever the description names it.
std::string lex_state_name(const std::string& state);

// Whether a start state of the lexer rules may not have this name: the
// ".lex" declares it under a name of its own (lex_state_name), but in the
// scanner's code the state's name stands for it, so it must not be a C++
// keyword, a name of the scanner and the parser (yy..., YY...) or one
// reserved to the compiler (__x, _X).
bool is_reserved_state_name(const std::string& name);
// The same for a state that a "%x" or "%s" line of "%code lex" declares,
// which keeps its name: the scanner declares it as a C++ name after its
// headers (RE/flex as a macro), so a macro or a member of the scanner
// class that the scanner uses breaks it too: one of the library's lexer
// class, or one of scanner_members.
bool is_reserved_lex_code_state_name(const std::string& name);

// A member that the ".lex" adds to the scanner class in its first "%class"
// block, which the writer declares from this table. (The members for source
// ranges, yylloc and yysetloc, begin with "yy", as no state's name may.)
struct scanner_member {
  const char* type;
  const char* name;
};
// The names of the files read, the first standard input's "", and the index
// of the one being read.
extern const scanner_member scanner_members[2];
