// The terminals of a description, wherever it names them.
#pragma once

#include "tarnel.hpp"

// Register every terminal named in code, in lexer rules, in alternatives and
// in grammar rules in `symbols` (with an empty type; an entry that exists
// keeps its type). The overloads over alternatives and rules also mark the
// rules whose values an action refers to by position (`has_value`).
void collect_terminals(ast::List<ast::Code_domain*> code);
void collect_terminals(ast::List<ast::Lrule_domain*> lex);
void collect_terminals(ast::List<ast::Xrule_domain*> alts);
void collect_terminals(ast::List<ast::Grule_domain*> grm);
