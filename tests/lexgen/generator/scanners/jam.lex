%top{
#include "tokprint.hpp"
%}
%option noyywrap nodefault
/* With nodefault a byte that no rule matches is an error. */
%%
[a-z]+	TOK("word");
" "	;
%%

int main() {
  yyFlexLexer lexer(stdin);
  while (lexer.yylex() != 0) {
  }
  std::cout << "not reached\n";
  return 0;
}
