// Grammar elements as the reader builds them and as the passes read and
// make them.
#pragma once

#include <string>

#include "tarnel.hpp"

// The alternatives of a group element (parenthesised, optional, zero or more,
// one or more), or null for a terminal or rule-name element.
ast::List<ast::Xrule_domain*>* group_alts(ast::Gelem_domain* e);
// The label field of any element kind that has one, or null.
std::string* label_of(ast::Gelem_domain* e);

// Sets the label of a grammar element while the parser builds it: the label
// field of a terminal, rule name or group element becomes `label`; other
// elements are left as they are. Returns the element and sets `e` to null;
// the caller owns the result.
ast::Gelem_domain* replace_altid(ast::Gelem_domain*& e, const std::string& label);

namespace ast {
// An unlabelled rule-name element without range.
Gelem_domain* symelem(const std::string& name);
// An unlabelled parenthesised group without range.
Gelem_domain* varelem(List<Xrule_domain*> alts);
}  // namespace ast
