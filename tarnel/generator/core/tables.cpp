/*
 * Defines the shared tables declared in tables.hpp; all of them start empty and every code list
 * starts null, except `builtin_types`, which is filled here once. The two helpers below are the
 * only insertion functions in this file.
 */
#include "tables.hpp"

std::map<std::string, symbolinfo> symbols;
std::map<std::string, constinfo> consts;
std::map<std::string, domaininfo> domains;
std::map<std::string, nodeinfo> nodes;
std::vector<operinfo> opers;
std::vector<lexdefinfo> lexdefs;
std::set<std::string> defined_symbols;
std::set<std::string> symbol_names;
std::set<std::string> lex_states;
std::map<std::string, int> union_fields;
std::map<std::string, int> new_symbol_suffixes;
const std::set<std::string> builtin_types{"int",   "std::string", "long",
                                          "double", "int64_t",     "char"};

ast::List<ast::Code_domain*> hcode = nullptr;
ast::List<ast::Code_domain*> topcode = nullptr;
ast::List<ast::Code_domain*> bottomcode = nullptr;
ast::List<ast::Code_domain*> grmcode = nullptr;
ast::List<ast::Code_domain*> lexcode = nullptr;
std::vector<ast::List<ast::Code_domain*>> lexcode_blocks;
ast::List<ast::Code_domain*> lexinitcode = nullptr;
ast::List<ast::Grule_domain*> new_rules = nullptr;

void add_symbol(const std::string& name, const std::string& type) {
  // try_emplace adds a default record only when `name` is absent, so the type is written on first
  // insertion alone: add_symbol("x", "int") followed by add_symbol("x", "long") leaves "int", and
  // the second call has no other effect.
  auto inserted = symbols.try_emplace(name);
  if (inserted.second) inserted.first->second.type = type;
}

void add_constant(const std::string& name, const std::string& type) {
  auto inserted = consts.try_emplace(name);
  if (inserted.second) inserted.first->second.type = type;
}
