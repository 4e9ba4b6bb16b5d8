// The writers of the four output files of a description. Each writes its
// file's text to the stream it is handed: the pipeline (yyinterpret) runs
// them one after the other once every pass has run, each into memory, and
// writes the files only when all of them are done.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tarnel.hpp"

// The RE/flex lexer description (".lex").
void create_lexfile(std::ostream& out, const std::string& name, ast::List<ast::Lrule_domain*> lex);
// The Bison grammar (".grm"); `grm` holds the rewritten rules, the start rule first.
void create_grmfile(std::ostream& out, const std::string& name, ast::List<ast::Grule_domain*> grm);
// The driver source (".cpp") with the description's code section.
void create_cppfile(std::ostream& out, const std::string& name, ast::List<ast::Code_domain*> code);
// The header (".hpp").
void create_hfile(std::ostream& out, const std::string& name);

// Pieces of the ".lex" writer that are useful on their own.

// The "%code lex" blocks as the ".lex" carries them in its definitions, each
// on lines of its own (ending in a newline unless empty). The scanner
// generator copies an indented line there as C++ code, so the blanks after
// the "%{" of a block are dropped when text follows them on that line: it
// reads as it does on a line of its own (a named pattern, a directive).
std::vector<std::string> lex_code_blocks();
// The pattern that matches a quoted terminal literally.
std::string literal_to_re(const std::string& literal);
// Sets return_field from the terminals that a lexer code action returns;
// fatal when they carry different value types.
void find_return_field(ast::List<ast::Code_domain*> code);
