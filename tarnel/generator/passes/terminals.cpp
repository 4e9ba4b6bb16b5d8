/*
 * Registers every terminal that a description names, in action code, lexer rule actions,
 * alternatives and grammar rules, in `symbols` with an empty type through `add_symbol`. The
 * grammar overload hands each rule's alternatives to the alternatives overload, whose pass reads
 * an alternative's action before its elements. The positions that action refers to then decide
 * which rule elements get `has_value`.
 */
#include "terminals.hpp"

#include <set>

#include "elements.hpp"
#include "references.hpp"
#include "symbols.hpp"
#include "tables.hpp"
#include "walk.hpp"

void collect_terminals(ast::List<ast::Code_domain*> code) {
  walk_code(code, [](ast::Code_domain* c) {
    if (auto t = dynamic_cast<ast::token_node*>(c)) add_symbol(terminal_key(t->f1_, &t->yyloc), "");
  });
}

void collect_terminals(ast::List<ast::Lrule_domain*> lex) {
  for (ast::Lrule_domain* l : lex) {
    auto rule = dynamic_cast<ast::lexrule_node*>(l);
    if (!rule) continue;
    auto action = dynamic_cast<ast::lterm_node*>(rule->f3_);
    // Only an `lterm_node` action that names a terminal registers one; other actions and rules
    // define none.
    if (action && action->f1_) add_symbol(terminal_key(action->f1_, &action->yyloc), "");
  }
}

namespace {

// The terminals of alternatives, and the rules whose values their actions
// refer to; the state of an alternative is the set of positions referred to.
struct alternative_terminals : alternatives_pass<no_state, std::set<int>> {
  // Runs before the elements, so `element` sees the positions that the action refers to.
  std::set<int> begin(ast::xrule_node* x, const context&) {
    std::set<int> refs;
    if (auto t = dynamic_cast<ast::gterm_node*>(x->f2_)) {
      collect_refs(t->f1_, refs);
    } else if (auto c = dynamic_cast<ast::gcode_node*>(x->f2_)) {
      collect_terminals(c->f1_);
      collect_refs(c->f1_, refs);
    }
    return refs;
  }
  ast::List<ast::Xrule_domain*>* element(ast::Gelem_domain*& e, int k, std::set<int>& refs,
                                         const context&, context&) {
    if (auto t = dynamic_cast<ast::trmelem_node*>(e)) {
      add_symbol(terminal_key(t->f1_, &t->yyloc), "");
    } else if (auto s = dynamic_cast<ast::symelem_node*>(e)) {
      // Position k of a rule element matches "$k" in the action, so that rule must carry a value.
      if (refs.count(k)) symbols[s->f1_].has_value = 1;
    } else {
      return group_alts(e);
    }
    return nullptr;
  }
};

}  // namespace

void collect_terminals(ast::List<ast::Xrule_domain*> alts) {
  alternative_terminals pass;
  walk_alternatives(alts, {}, pass);
}

void collect_terminals(ast::List<ast::Grule_domain*> grm) {
  for (ast::Grule_domain* g : grm)
    if (auto r = dynamic_cast<ast::grmrule_node*>(g)) collect_terminals(r->f2_);
}
