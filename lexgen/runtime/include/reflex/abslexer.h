// reflex::AbstractLexer: what every generated scanner class is built on:
// its input and output, its matcher, and its start condition with a stack.
#ifndef REFLEX_ABSLEXER_H
#define REFLEX_ABSLEXER_H

#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "reflex/input.h"
#include "reflex/matcher.h"
#include "reflex/pattern.h"

namespace reflex {

template <typename M>
class AbstractLexer {
 public:
  typedef M Matcher;

  explicit AbstractLexer(const Input& input = Input(), std::ostream& os = std::cout)
      : in_(input), os_(&os) {}
  AbstractLexer(const AbstractLexer&) = delete;
  AbstractLexer& operator=(const AbstractLexer&) = delete;

  virtual ~AbstractLexer() { delete matcher_; }
  virtual void set_debug(int flag) { debug_ = flag; }
  virtual int debug() const { return debug_; }
  // Called at the end of the input: true when new input has been set up
  // and scanning goes on.
  virtual bool wrap() { return false; }
  // A new matcher over `input`; the scanner gives it its pattern before
  // each scan. `options` is not used.
  virtual M* new_matcher(const Input& input, const char* options = nullptr) {
    (void)options;
    return new M(yy_idle_pattern(), input);
  }
  // Reports a misuse of the scanner: the message and a newline on standard
  // error, then exit status 2.
  virtual void lexer_error(const char* message) {
    std::cerr << (message ? message : "") << std::endl;
    std::exit(2);
  }

  Input& in() { return in_; }
  // Reads from `input` from now on.
  void in(const Input& input) {
    in_ = input;
    ++input_changes_;
    if (matcher_) matcher_->input(in_);
  }
  std::ostream& out() { return *os_; }

  // The matcher, made over the current input when there is none yet; a
  // lexer given no input reads standard input.
  M& matcher() {
    if (!matcher_) {
      if (!in_.assigned()) in_ = Input(stdin);
      matcher(new_matcher(in_));
    }
    return *matcher_;
  }
  // Takes ownership of m in place of the current matcher.
  void matcher(M* m) {
    if (m == matcher_) return;
    delete matcher_;
    matcher_ = m;
    pattern_key_ = -1;
    if (!m) return;
    if (line_ != 1) m->lineno(static_cast<std::size_t>(line_));
    if (interactive_) m->interactive();
  }
  bool has_matcher() const { return matcher_ != nullptr; }

  // The current match; before the first scan "", 0, line 1, column 0.
  const char* text() const { return matcher_ ? matcher_->text() : no_text_; }
  std::size_t size() const { return matcher_ ? matcher_->size() : 0; }
  int lineno() const { return matcher_ ? static_cast<int>(matcher_->lineno()) : line_; }
  void lineno(int n) {
    if (matcher_) matcher_->lineno(static_cast<std::size_t>(n));
    else line_ = n;
  }
  int columno() const { return matcher_ ? static_cast<int>(matcher_->columno()) : 0; }
  std::string str() const { return std::string(text(), size()); }
  // The first byte of the match (0 to 255), 0 when it is empty.
  int chr() const { return static_cast<unsigned char>(text()[0]); }
  // The match as UTF-8 decoded: its characters, their count, the first one.
  std::wstring wstr() const {
    std::wstring w;
    const char* t = text();
    for (std::size_t i = 0; i < size();) w += static_cast<wchar_t>(yy_utf8_decode(t, size(), i));
    return w;
  }
  std::size_t wsize() const {
    std::size_t n = 0;
    const char* t = text();
    for (std::size_t i = 0; i < size(); ++i) n += (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
    return n;
  }
  int wchr() const {
    std::size_t i = 0;
    return size() > 0 ? yy_utf8_decode(text(), size(), i) : 0;
  }
  // The lines the match spans: one, and one more after each newline in it.
  std::size_t lines() const {
    std::size_t n = 1;
    const char* t = text();
    for (std::size_t i = 0; i < size(); ++i) n += t[i] == '\n';
    return n;
  }
  // The line of the last byte of the match.
  std::size_t lineno_end() const { return static_cast<std::size_t>(lineno()) + lines() - 1; }
  // As RE/flex counts them: the columns the match takes from columno() on,
  // a tab to the next multiple of 8, a newline or "\r" none, with no new
  // start after a newline; and the last column it takes, counted as
  // columno() counts (a newline starts column 0, "\r" takes one), 0 when
  // the match ends a line.
  std::size_t columns() const {
    std::size_t col = static_cast<std::size_t>(columno()), from = col;
    const char* t = text();
    for (std::size_t i = 0; i < size(); ++i) {
      unsigned char c = static_cast<unsigned char>(t[i]);
      if ((c & 0xC0) == 0x80 || c == '\n' || c == '\r') continue;
      col = c == '\t' ? (col + 8) & ~static_cast<std::size_t>(7) : col + 1;
    }
    return col - from;
  }
  std::size_t columno_end() const {
    std::size_t col = static_cast<std::size_t>(columno());
    const char* t = text();
    for (std::size_t i = 0; i < size(); ++i) {
      unsigned char c = static_cast<unsigned char>(t[i]);
      if ((c & 0xC0) == 0x80) continue;
      col = c == '\n' ? 0 : c == '\t' ? (col + 8) & ~static_cast<std::size_t>(7) : col + 1;
    }
    return col > 0 ? col - 1 : 0;
  }
  // Writes the match to the output.
  void echo() { out().write(text(), static_cast<std::streamsize>(size())); }

  int start() const { return start_; }
  void start(int state) { start_ = state; }
  void push_state(int state) {
    states_.push_back(start_);
    start_ = state;
  }
  // Returns to the condition on top of the stack; nothing when it is empty.
  void pop_state() {
    if (states_.empty()) return;
    start_ = states_.back();
    states_.pop_back();
  }
  // The condition on top of the stack, 0 when it is empty.
  int top_state() const { return states_.empty() ? 0 : states_.back(); }
  bool states_empty() const { return states_.empty(); }

  // Scans with `pattern`; `key` names it (the start condition), so the
  // matcher is switched only when the pattern changes.
  std::size_t yy_scan_pattern(int key, const Pattern& pattern) {
    M& m = matcher();
    if (key != pattern_key_) {
      m.pattern(pattern);
      pattern_key_ = key;
    }
    return m.scan();
  }
  // yy_scan_pattern(key, pattern_of(key)), but pattern_of is called only when
  // the pattern changes: most scans go straight to the matcher.
  template <typename F>
  std::size_t yy_scan_state(int key, F pattern_of) {
    if (matcher_ != nullptr && key == pattern_key_) return matcher_->scan();
    return yy_scan_pattern(key, pattern_of(key));
  }
  // How many times the input was switched; tells a scanner whether an
  // end-of-input action or wrap() gave it new input.
  unsigned long yy_input_changes() const { return input_changes_; }

  void* yyextra = nullptr;

 protected:
  // The UTF-8 character at t[i] (a stray byte stands for itself); i moves
  // past it.
  static int yy_utf8_decode(const char* t, std::size_t n, std::size_t& i) {
    int c = static_cast<unsigned char>(t[i++]);
    if (c < 0xC0) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    int w = c & (0x3F >> more);
    for (; more > 0 && i < n && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80; --more)
      w = (w << 6) | (static_cast<unsigned char>(t[i++]) & 0x3F);
    return w;
  }

  // The pattern a matcher holds until the scanner gives it its own.
  static const Pattern& yy_idle_pattern() {
    static const Pattern pattern("(?m)\\x00");
    return pattern;
  }

  Input in_;
  std::ostream* os_;
  M* matcher_ = nullptr;
  int debug_ = 0;
  int start_ = 0;
  std::vector<int> states_;
  int line_ = 1;  // the line set before there was a matcher
  int pattern_key_ = -1;
  unsigned long input_changes_ = 0;
  bool interactive_ = false;
  // "" through a pointer the compiler cannot see into, so that code that
  // indexes text() after a match draws no array-bounds warning.
  const char* no_text_ = "";
};

}  // namespace reflex

#endif
