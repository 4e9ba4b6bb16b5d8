// reflex::FlexLexer: the scanner base class of flex-style scanners, and the
// macros their actions use.
#ifndef REFLEX_FLEXLEXER_H
#define REFLEX_FLEXLEXER_H

#include <cstddef>
#include <iostream>

#include "reflex/abslexer.h"

#ifdef REFLEX_OPTION_yywrap
int yywrap();  // the program's own, with %option yywrap
#endif

namespace reflex {

template <typename M>
class FlexLexer : public AbstractLexer<M> {
 public:
  explicit FlexLexer(const Input& input = Input(), std::ostream* os = nullptr)
      : AbstractLexer<M>(input, os ? *os : std::cout) {}

  bool wrap() override { return yywrap() == 0; }
  void lexer_error(const char* message) override { LexerError(message); }

  // Reads from `input` from now on when it is one, and writes to os unless
  // it is null.
  virtual void switch_streams(const Input& input = Input(), std::ostream* os = nullptr) {
    if (input.assigned()) this->in(input);
    if (os) this->os_ = os;
  }
  // At the end of input: 0 when new input has been set up, else 1. With
  // %option yywrap the scanner calls the program's own yywrap().
  virtual int yywrap() {
#ifdef REFLEX_OPTION_yywrap
    return ::yywrap();
#else
    return 1;
#endif
  }
  virtual int yylex() = 0;
  // Reads up to size bytes of the current input into buf; 0 at its end.
  virtual std::size_t LexerInput(char* buf, std::size_t size) { return this->in().get(buf, size); }
  virtual void LexerOutput(const char* s, std::size_t size) {
    this->out().write(s, static_cast<std::streamsize>(size));
  }
  // The message and a newline on standard error, then exit status 2.
  virtual void LexerError(const char* message) { AbstractLexer<M>::lexer_error(message); }

  const char* YYText() const { return this->text(); }
  int YYLeng() const { return static_cast<int>(this->size()); }

  // The next input byte (0 to 255), 0 at the end of input (as flex's
  // input()); the match keeps its text and position.
  int input() {
    int c = this->matcher().input();
    return c == EOF ? 0 : c;
  }
  // The next character, read as UTF-8 (a stray byte stands for itself), 0
  // at the end of input.
  int winput() {
    int c = input();
    if (c < 0xC0) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    int w = c & (0x3F >> more);
    for (; more > 0 && (this->matcher().peek() & 0xC0) == 0x80; --more) w = (w << 6) | (input() & 0x3F);
    return w;
  }
  // Puts the byte c back so that the next match starts with it.
  void unput(char c) { this->matcher().unput(c); }
  // Puts the character c back as its UTF-8 bytes.
  void unput(int c) {
    if (c < 0) return;
    char bytes[4];
    int n = 0;
    if (c < 0x80) {
      bytes[n++] = static_cast<char>(c);
    } else {
      static const int lead[] = {0, 0xC0, 0xE0, 0xF0};
      int more = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
      bytes[n++] = static_cast<char>(lead[more] | (c >> (6 * more)));
      while (more-- > 0) bytes[n++] = static_cast<char>(0x80 | ((c >> (6 * more)) & 0x3F));
    }
    while (n > 0) this->matcher().unput(bytes[--n]);
  }
  void output(char c) { LexerOutput(&c, 1); }
};

}  // namespace reflex

// Names that rule actions use, as in flex.
#ifndef YY_USER_ACTION
#define YY_USER_ACTION
#endif
#ifndef YY_BREAK
#define YY_BREAK break;
#endif
#define yytext text()
#define yyleng size()
#define yylineno lineno()
#define yyin in()
#define yyout out()
#define YY_START start()
#define BEGIN start_ =
#define ECHO LexerOutput(text(), size())
#define yyless(n) matcher().less(static_cast<size_t>(n))
#define yymore() matcher().more()
#define yyterminate() return YY_NULL
#define yy_push_state(n) push_state(n)
#define yy_pop_state() pop_state()
#define yy_top_state() top_state()
// Flex's other names for what the lexer has.
#define YY_NULL 0
#define YYSTATE start()
#define yyinput() input()
#define yyunput(c) unput(c)
#define yyrestart(i) in(i)
#define YY_AT_BOL() matcher().at_bol()

#endif
