// Collecting declarations and terminals from a description's syntax tree.
// The reader's header includes this file for the element labels its parser
// sets (replace_altid, elements.hpp).
#pragma once

#include <set>
#include <string>

#include "elements.hpp"
#include "tarnel.hpp"

// The declarations section, in order: operators into `opers`, "%type" lines
// into `symbols`, `consts`, `domains` and `nodes`, "%code" blocks into the
// code lists, named expressions into `lexdefs`. Node declarations that
// conflict are fatal at the declaration.
void collect_decls(ast::List<ast::Decl_domain*> decls);

// Register every terminal named in code, in lexer rules, in alternatives and
// in grammar rules in `symbols` (with an empty type; an entry that exists
// keeps its type). The overloads over alternatives and rules also mark the
// rules whose values an action refers to by position (`has_value`).
void collect_terminals(ast::List<ast::Code_domain*> code);
void collect_terminals(ast::List<ast::Lrule_domain*> lex);
void collect_terminals(ast::List<ast::Xrule_domain*> alts);
void collect_terminals(ast::List<ast::Grule_domain*> grm);
