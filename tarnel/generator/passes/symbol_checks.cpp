#include "symbol_checks.hpp"

#include <set>
#include <string>

#include "driver.hpp"
#include "elements.hpp"
#include "tables.hpp"
#include "walk.hpp"

namespace {

// Names that Bison defines itself, as "error" is: the tokens of the end of
// the input, of an error and of an undefined token, and the symbols for no
// token and for the start of the augmented grammar. A rule named so is
// refused by Bison or clashes in the parser it writes.
bool is_bison_name(const std::string& name) {
  static const std::set<std::string> names = {"YYEOF", "YYerror", "YYUNDEF", "YYEMPTY", "YYACCEPT"};
  return names.count(name) != 0;
}

}  // namespace

void collect_defsymbols(ast::List<ast::Grule_domain*> grm) {
  for (ast::Grule_domain* g : grm) {
    auto r = dynamic_cast<ast::grmrule_node*>(g);
    if (!r) continue;
    if (is_bison_name(r->f1_) || !defined_symbols.insert(r->f1_).second)
      yyerror(&r->yyloc, "Redefined symbol " + r->f1_);
  }
}

void check_undefsymbols(ast::List<ast::Grule_domain*> grm) {
  for (ast::Grule_domain* g : grm)
    if (auto r = dynamic_cast<ast::grmrule_node*>(g)) check_undefsymbols(r->f2_);
}

namespace {

struct undefined_symbols : alternatives_pass<> {
  ast::List<ast::Xrule_domain*>* element(ast::Gelem_domain*& e, int, alt_state&, const context&,
                                         context&) {
    auto s = dynamic_cast<ast::symelem_node*>(e);
    if (!s) return group_alts(e);
    if (!defined_symbols.count(s->f1_)) yyerror(&s->yyloc, "Undefined symbol " + s->f1_);
    return nullptr;
  }
};

}  // namespace

void check_undefsymbols(ast::List<ast::Xrule_domain*> alts) {
  undefined_symbols pass;
  walk_alternatives(alts, {}, pass);
}
