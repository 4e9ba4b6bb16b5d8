// The first checks of a description: rule names defined once, and rule
// names used in alternatives defined. They see the tree as the parser built
// it, so their diagnostics point into the description text.
#pragma once

#include "tarnel.hpp"

// Records every rule name in `defined_symbols`; "Redefined symbol <name>" at
// a rule defined a second time, or named "error" or like another symbol that
// Bison defines (YYEOF, YYerror, YYUNDEF, YYEMPTY, YYACCEPT).
void collect_defsymbols(ast::List<ast::Grule_domain*> grm);
// "Undefined symbol <name>" at the first element, at any depth of groups,
// that names a rule not in `defined_symbols`.
void check_undefsymbols(ast::List<ast::Grule_domain*> grm);
void check_undefsymbols(ast::List<ast::Xrule_domain*> alts);
