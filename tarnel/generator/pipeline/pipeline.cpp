#include "pipeline.hpp"

#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "altnames.hpp"
#include "bnf.hpp"
#include "declarations.hpp"
#include "defaults.hpp"
#include "driver.hpp"
#include "named_refs.hpp"
#include "names.hpp"
#include "operators.hpp"
#include "options.hpp"
#include "output_text.hpp"
#include "patterns.hpp"
#include "safe_output.hpp"
#include "symbol_checks.hpp"
#include "tables.hpp"
#include "terminals.hpp"
#include "types.hpp"
#include "writers.hpp"

namespace {

// Appends the rules the rewriting passes made to the grammar, which then
// owns them, and forgets them in `new_rules`.
void adopt_new_rules(ast::prog_node* prog) {
  prog->f3_ = ast::cons(prog->f3_, new_rules);
  new_rules = nullptr;
}

// One output file of the description: its extension and its writer.
struct output_step {
  const char* ext;
  std::function<void(std::ostream&)> write;
};

// An output that is one of the descriptions of the run (by device and inode,
// or by name when it does not exist yet), or the standard input being read,
// would destroy a description: fatal before anything is written.
void check_not_an_input(const std::string& name) {
  const safe_output::file_id out = safe_output::identify(name);
  if (!out.can_hold_an_input()) return;
  bool input = !yyinputfile[0] && out == safe_output::identify(STDIN_FILENO);
  for (const std::string& description : description_files)
    input = input || out == safe_output::identify(description);
  if (input) yyerror("Output file " + name + " is an input");
}

// Runs the writers in order, each into memory, and only then writes the
// files, all of them or none (see safe_output.hpp): a fatal error of a
// writer, memory that runs out or a file that cannot be written leaves the
// files of an earlier run as they were.
void write_outputs(const std::vector<output_step>& steps) {
  std::vector<std::pair<std::string, safe_output::text>> files;
  for (const output_step& step : steps) {
    safe_output::text_stream out;
    step.write(out);
    files.emplace_back(output_path(filename, step.ext), out);
  }
  std::string failed;
  if (!safe_output::write_files(files, failed)) yyerror("Can't write file " + failed);
}

// A start rule without a value hands nothing to yyinterpret: code written
// for it would never run.
void warn_untyped_start(ast::prog_node* prog) {
  if (!yyinterpret_flag || !yyparse_flag || !prog->f4_) return;
  for (ast::Grule_domain* r : prog->f3_) {
    auto rule = dynamic_cast<ast::grmrule_node*>(r);
    if (!rule) continue;
    if (empty_type(symbols[rule->f1_].type))
      std::cerr << "Warning: start rule " << rule->f1_
                << " has no value type, yyinterpret isn't called" << std::endl;
    return;
  }
}

}  // namespace

void run_rewriting_passes(ast::prog_node* prog) {
  ast::List<ast::Lrule_domain*> lex = prog->f2_;
  collect_defsymbols(prog->f3_);
  check_undefsymbols(prog->f3_);
  collect_states(lex);
  collect_decls(prog->f1_);
  replace_refs(prog->f3_);
  collect_terminals(lex);
  collect_terminals(prog->f3_);
  collect_terminals(prog->f4_);
  new_rules = nullptr;
  calc_types(lex);
  setup_default(prog->f3_);
  if (!opers.empty()) {
    reorder_rules(prog->f3_);
    adopt_new_rules(prog);
  }
  split_rules(prog->f3_);
  adopt_new_rules(prog);
}

void yyinterpret(ast::Program_domain* root) {
  auto prog = dynamic_cast<ast::prog_node*>(root);
  if (!prog) return;
  run_rewriting_passes(prog);
  if (yylex_flag) {
    // The named patterns of "%code lex" are read from its blocks as the
    // ".lex" carries them: its code translated as user code.
    gen_mode = 0;
    check_patterns(prog->f1_, prog->f2_, lex_code_blocks());
  }
  if (yydebug_flag == 4) {
    ast::astprint(std::cout, prog->f3_, 0, nullptr);
    return;
  }
  calc_types(prog->f3_);
  warn_untyped_start(prog);
  gen_altnames();
  if (yydebug_flag != 0) return;

  ast::List<ast::Lrule_domain*> lex = prog->f2_;
  ast::List<ast::Grule_domain*> grm = prog->f3_;
  ast::List<ast::Code_domain*> code = prog->f4_;
  const std::string header_problem = header_name_problem(filename);
  if (!header_problem.empty()) yyerror(header_problem);
  if (lexdefault_flag == -1) lexdefault_flag = grm ? 3 : 1;
  std::vector<output_step> steps;
  if (yylex_flag) steps.push_back({".lex", [&](std::ostream& out) { create_lexfile(out, filename, lex); }});
  if (grm && yyparse_flag) {
    steps.push_back({".grm", [&](std::ostream& out) {
                       grmfile_exist = 1;
                       create_grmfile(out, filename, grm);
                     }});
  }
  steps.push_back({".cpp", [&](std::ostream& out) { create_cppfile(out, filename, code); }});
  steps.push_back({".hpp", [&](std::ostream& out) { create_hfile(out, filename); }});
  for (const output_step& step : steps) check_not_an_input(output_path(filename, step.ext));
  write_outputs(steps);
}
