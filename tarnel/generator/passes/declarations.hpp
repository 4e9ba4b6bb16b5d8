// The declarations of a description: its declarations section, and the
// start states and initialisation code of its lexer section.
#pragma once

#include "tarnel.hpp"

// Start-condition names of the lexer rules into `lex_states` ("*" and
// "INITIAL" left out); the initialisation block's code into `lexinitcode`.
// "Empty pattern" at a rule whose pattern is an empty raw string; "Start
// state S is a reserved name" at a rule with such a state.
void collect_states(ast::List<ast::Lrule_domain*> lex);

// The declarations section, in order: operators into `opers`, "%type" lines
// into `symbols`, `consts`, `domains` and `nodes`, "%code" blocks into the
// code lists, named expressions into `lexdefs`. Node declarations that
// conflict are fatal at the declaration.
void collect_decls(ast::List<ast::Decl_domain*> decls);
