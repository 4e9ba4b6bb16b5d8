/*
 * Fills the generator's tables from a parsed description. collect_decls walks the declarations
 * section in order and dispatches each kind of declaration: operators, "%type" lines
 * (collect_types, with declare_node for node kinds), "%code" blocks and named expressions.
 * collect_states reads the start states and initialisation block of the lexer section. Errors go
 * through yyerror at the offending declaration. collect_types sorts identifiers by
 * `defined_symbols`, so rule names must already be in that set or every identifier is taken as a
 * constant.
 */
#include "declarations.hpp"

#include "driver.hpp"
#include "lex_syntax.hpp"
#include "names.hpp"
#include "options.hpp"
#include "symbols.hpp"
#include "tables.hpp"
#include "terminals.hpp"

namespace {

// A node kind declared in a "%type" line of type `type`.
void declare_node(ast::node_node* n, const std::string& type) {
  const std::string& name = n->f1_;
  if (!is_domain_name(type)) yyerror(&n->yyloc, "Type of node can't assign to " + type);
  // Any existing entry is a conflict, whether it came from an earlier declaration or from an
  // action; its entry 0, if any, names the domain it already has.
  auto found = nodes.find(name);
  if (found != nodes.end()) {
    const auto& types = found->second.node_types;
    yyerror(&n->yyloc,
            "Node " + name + " is assigned to domain " + (types.empty() ? "" : types[0]));
  }
  nodeinfo& info = nodes[name];
  info.declared = true;
  // The flag is written only when the mark is present, so an absent mark leaves an existing value
  // as it is.
  if (n->f3_) info.user_factory = static_cast<int>(n->f3_) != 0;
  // The domain goes in as entry 0 and the fields follow in order: domain "Expr" with fields
  // "Expr", "int" gives {"Expr", "Expr", "int"}.
  info.node_types.push_back(type);
  for (const std::string& field : n->f2_) {
    // A marked field type is accepted only when the text without its mark is a builtin type.
    if (ends_with_mark(field) && !is_builtin_type(without_mark(field)))
      yyerror(&n->yyloc, "Wrong type " + field);
    info.node_types.push_back(field);
  }
  domains[type].node_set.insert(name);
}

void collect_types(ast::decltypes_node* d) {
  const std::string& type = d->f1_;
  // A domain gets an entry even when no node kind is ever assigned to it.
  if (is_domain_name(type)) domains.try_emplace(type);
  // A line that names no symbols only sets the default type.
  if (!d->f2_) default_tip = type;
  for (ast::Symbol_domain* s : d->f2_) {
    if (auto t = dynamic_cast<ast::terminal_node*>(s)) {
      add_symbol(terminal_key(t->f1_, &t->yyloc), type);
    } else if (auto i = dynamic_cast<ast::ident_node*>(s)) {
      if (defined_symbols.count(i->f1_))
        add_symbol(i->f1_, type);
      else
        add_constant(i->f1_, type);
    } else if (auto n = dynamic_cast<ast::node_node*>(s)) {
      declare_node(n, type);
    }
  }
}

// The code list a "%code" destination collects into; null for an unknown one.
ast::List<ast::Code_domain*>* code_destination(const ast::Maybe<std::string>& dest) {
  // A block without a destination goes to the header code.
  if (!dest) return &hcode;
  const std::string d = dest;
  if (d == "h") return &hcode;
  if (d == "grm") return &grmcode;
  if (d == "top") return &topcode;
  if (d == "bottom") return &bottomcode;
  if (d == "lex") return &lexcode;
  return nullptr;
}

}  // namespace

void collect_decls(ast::List<ast::Decl_domain*> decls) {
  // `priority` counts operator declarations, 1 for the first. `kind` carries over between
  // declarations: a declaration that starts with a terminal takes the previous declaration's kind,
  // which is "" at first. Example: words yfx '+' '-' give two operators of kind "yfx" with the
  // same priority.
  int priority = 0;
  std::string kind;
  for (ast::Decl_domain* d : decls) {
    if (auto o = dynamic_cast<ast::decloper_node*>(d)) {
      ++priority;
      for (const std::string& word : o->f1_) {
        if (isterminal(word))
          opers.emplace_back(terminal_key(word, &o->yyloc), kind, priority);
        else
          kind = word;
      }
    } else if (auto t = dynamic_cast<ast::decltypes_node*>(d)) {
      collect_types(t);
    } else if (auto c = dynamic_cast<ast::declcode_node*>(d)) {
      // A block with an unknown destination is dropped from every code list, but its terminals are
      // still collected below.
      if (auto dest = code_destination(c->f1_)) {
        *dest = ast::cons(*dest, c->f2_);
        // The same cells are kept per block as well, because lexcode alone no longer shows where
        // one block ends and the next begins.
        if (dest == &lexcode) lexcode_blocks.push_back(c->f2_);
      }
      collect_terminals(c->f2_);
    } else if (auto r = dynamic_cast<ast::declre_node*>(d)) {
      // The empty pattern is reported but still recorded.
      if (is_empty_pattern(r->f2_)) yyerror(&r->yyloc, "Empty pattern");
      lexdefs.emplace_back(r->f1_, r->f2_);
    }
  }
}

void collect_states(ast::List<ast::Lrule_domain*> lex) {
  for (ast::Lrule_domain* l : lex) {
    if (auto r = dynamic_cast<ast::lexrule_node*>(l)) {
      if (is_empty_pattern(r->f2_)) yyerror(&r->yyloc, "Empty pattern");
      for (const std::string& state : r->f1_) {
        if (state == "*" || state == "INITIAL") continue;
        if (is_reserved_state_name(state))
          yyerror(&r->yyloc, "Start state " + state + " is a reserved name");
        // A set, so a state named by several rules is entered once.
        lex_states.insert(state);
      }
    } else if (auto init = dynamic_cast<ast::lexinit_node*>(l)) {
      // A later initialisation block replaces an earlier one.
      lexinitcode = init->f1_;
    }
  }
}
