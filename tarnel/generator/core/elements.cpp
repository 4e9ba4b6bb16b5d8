/*
 * Gives one way to reach the fields that several grammar element kinds share, trying each node
 * type in turn with dynamic_cast and returning null for any other kind. replace_altid uses
 * label_of to stamp a label and moves the element out of the caller's pointer.
 */
#include "elements.hpp"

ast::List<ast::Xrule_domain*>* group_alts(ast::Gelem_domain* e) {
  if (auto g = dynamic_cast<ast::varelem_node*>(e)) return &g->f1_;
  if (auto g = dynamic_cast<ast::optelem_node*>(e)) return &g->f1_;
  if (auto g = dynamic_cast<ast::repelem1_node*>(e)) return &g->f1_;
  if (auto g = dynamic_cast<ast::repelem0_node*>(e)) return &g->f1_;
  // Terminal and rule-name elements reach here and get null, as do null pointers.
  return nullptr;
}

std::string* label_of(ast::Gelem_domain* e) {
  if (auto n = dynamic_cast<ast::trmelem_node*>(e)) return &n->f2_;
  if (auto n = dynamic_cast<ast::symelem_node*>(e)) return &n->f2_;
  if (auto n = dynamic_cast<ast::varelem_node*>(e)) return &n->f2_;
  if (auto n = dynamic_cast<ast::optelem_node*>(e)) return &n->f2_;
  if (auto n = dynamic_cast<ast::repelem1_node*>(e)) return &n->f2_;
  if (auto n = dynamic_cast<ast::repelem0_node*>(e)) return &n->f2_;
  return nullptr;
}

ast::Gelem_domain* replace_altid(ast::Gelem_domain*& e, const std::string& label) {
  ast::Gelem_domain* r = e;
  // A null `r` is fine: dynamic_cast of null yields null, so no label is set.
  e = nullptr;
  if (std::string* l = label_of(r)) *l = label;
  return r;
}

namespace ast {

Gelem_domain* symelem(const std::string& name) { return new symelem_node(name, "", nullptr); }

Gelem_domain* varelem(List<Xrule_domain*> alts) { return new varelem_node(alts, "", nullptr); }

}  // namespace ast
