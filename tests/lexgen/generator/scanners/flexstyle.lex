%top{
#include <iostream>
#include <string>
#include <vector>
%}
%option noyywrap
%x COMMENT PING PONG PAREN

%class{
 public:
  // Each piece of output in brackets: ECHO and the default rule's copy.
  void LexerOutput(const char* s, std::size_t n) override {
    std::cout << "[";
    std::cout.write(s, static_cast<std::streamsize>(n));
    std::cout << "]";
  }
  // Inputs that the end-of-input action takes on, one after another.
  std::vector<std::string> more;
  std::size_t next = 0;
  bool wide = false;  // also put back and read a character above 0x7F
%}
%%
a	yymore();
b	ECHO;
"/*"	yy_push_state(COMMENT);
<COMMENT>"*/"	yy_pop_state();
<COMMENT>"/*"	{ std::cout << "nested, top " << yy_top_state() << "\n"; yy_push_state(COMMENT); }
<COMMENT>.|\n	;
"<"[^>]*">"	{
  std::cout << "span " << lineno() << ":" << columno() << " to " << lineno_end() << ":"
            << columno_end() << ", " << lines() << " lines, last " << columns()
            << " columns, " << str().size() << " bytes, " << wsize() << " characters, first "
            << chr() << "/" << wchr() << " then " << static_cast<long>(wstr()[1]) << "\n";
  echo();
  std::cout << "\n";
}
@	{
  std::cout << "peek " << matcher().peek();
  int c = input();
  std::cout << " input " << c << " then " << input();
  if (wide) {
    unput(0x20AC);
    std::cout << " wide " << winput();
  }
  std::cout << "\n";
}
ping	BEGIN PING;
"("	yy_push_state(PAREN);
<PAREN>"("	yy_push_state(PAREN);
<PAREN>")"	yy_pop_state();
<PAREN>.	;
<PAREN><<EOF>>	{ std::cout << "unclosed (, top " << yy_top_state() << "\n"; yy_pop_state(); }
<COMMENT><<EOF>>	{ std::cout << "unclosed comment\n"; BEGIN INITIAL; }
<PING><<EOF>>	{ std::cout << "ping\n"; BEGIN PONG; }
<PONG><<EOF>>	{ std::cout << "pong\n"; BEGIN PING; }
<<EOF>>	{ std::cout << "end of input\n"; if (next < more.size()) in(more[next++]); else return 0; }
%%

int main(int argc, char**) {
  yyFlexLexer lexer;  // given no input: reads standard input
  // Inputs outlive their scans, as RE/flex needs.
  const std::string at = "@!", ping = "ping", parens = "((x";
  int token;
  if (argc > 1) {
    // What RE/flex does otherwise: a character above 0x7F put back and
    // read again, and end-of-input actions that only change the start
    // condition, in a cycle, which run until as many have run as there
    // are start conditions (RE/flex runs them for ever).
    lexer.wide = true;
    lexer.in(at);
    token = lexer.yylex();
    std::cout << "return " << token << "\n";
    lexer.in(ping);
    token = lexer.yylex();
    std::cout << "return " << token << "\n";
    return 0;
  }
  token = lexer.yylex();
  std::cout << "return " << token << "\n";
  lexer.in(at);
  token = lexer.yylex();
  std::cout << "return " << token << "\n";
  // An end-of-input action that pops the start-condition stack, even back
  // to the same condition, is followed by the one of the condition it
  // leaves.
  lexer.in(parens);
  token = lexer.yylex();
  std::cout << "return " << token << "\n";
  // Each new input that an end-of-input action gives is scanned: every
  // unclosed comment of four inputs is reported in one scan.
  lexer.more = {"/* a", "/* b", "/* c", "/* d"};
  lexer.next = 1;
  lexer.start(INITIAL);
  lexer.in(lexer.more[0]);
  token = lexer.yylex();
  std::cout << "return " << token << "\n";
  return 0;
}
