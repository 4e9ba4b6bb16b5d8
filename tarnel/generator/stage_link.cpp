// A stand-in for the reader's driver, so that each stage of the generator
// links into a program on its own (CMakeLists.txt): what driver.hpp declares,
// and the printers of the syntax tree that the passes use at debug levels.
// The program is only linked, never run.
#include <cstdlib>
#include <ostream>
#include <string>

#include "driver.hpp"

int yydebug_flag = 0;
const char* yyinputfile = "";

void yyerror(const std::string&) { std::exit(1); }
void yyerror(YYLTYPE*, const std::string&) { std::exit(1); }

namespace ast {
int astprint(std::ostream&, Gaction_domain*, int, const char*) { return 0; }
int astprint(std::ostream&, Grule_domain*, int, const char*) { return 0; }
}  // namespace ast

int main() { return 0; }
