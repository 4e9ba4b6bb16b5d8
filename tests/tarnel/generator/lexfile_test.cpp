/*
 * Tests the writer of the lexer description file and the pattern helpers it uses. The fixture
 * fills the shared global symbol table and union fields as the earlier passes would leave them for
 * a small calculator. Each file test then sets global flags, builds a list of lexer rules and
 * hands it to create_lexfile. The output is compared with a stored expected file or searched for
 * fragments. Globals must be set before create_lexfile is called, and some are read back
 * afterwards. The pattern tests check how literals are escaped, that RE/flex matches each escaped
 * literal as exactly its text, which patterns count as empty, and how raw strings are printed.
 */
#include <sstream>

#include <gtest/gtest.h>

#include <reflex/matcher.h>

#include "lex_syntax.hpp"
#include "names.hpp"
#include "options.hpp"
#include "lexpattern.hpp"
#include "patterns.hpp"
#include "tables.hpp"
#include "writers.hpp"
#include "writers_support.hpp"

using wt::fatal_message;

namespace {

// Writes into the global symbols map; operator[] creates the entry if it is absent and otherwise
// overwrites its fields, so a test can add a terminal on top of those from SetUp.
void terminal(const std::string& text, const std::string& altname, int uid,
              const std::string& type) {
  symbolinfo& s = symbols[text];
  s.altname = altname;
  s.uid = uid;
  s.type = type;
}

// Turns the state names into an ast string list and builds one rule from them, the pattern and the
// action.
ast::Lrule_domain* rule(std::initializer_list<const char*> states, const std::string& re,
                        ast::Laction_domain* action) {
  return ast::lexrule(wt::strings(states), re, action);
}

// A null terminal becomes an empty Maybe, giving an action that returns without naming a terminal,
// as the "." rule below does.
ast::Laction_domain* returns(const char* terminal, ast::Term_domain* value = nullptr) {
  return ast::lterm(terminal ? ast::Maybe<std::string>(terminal) : ast::Maybe<std::string>(nullptr),
                    value);
}

class LexFile : public wt::FileTest {
 protected:
  void SetUp() override {
    // The base SetUp runs before the terminals are added, so the entries below sit on top of
    // whatever it leaves.
    FileTest::SetUp();
    // As the passes leave them for a small calculator.
    terminal("\"==\"", "\"==\"", 1001, "");
    terminal("'('", "'('", 0, "");
    terminal("'+'", "'+'", 0, "");
    terminal("';'", "\";\"", 1002, "char");
    terminal("?id?", "\"?id?\"", 1003, "std::string");
    terminal("?num?", "\"?num?\"", 1004, "int");
    // Maps each value type to its union field number; find_return_field reports these numbers, so
    // ?id? (std::string) gives 2.
    union_fields = {{"char", 1}, {"std::string", 2}, {"int", 3}};
  }
};

TEST_F(LexFile, DefaultOptions) {
  lexdefs.emplace_back("DIGIT", "[0-9]");
  lexdefault_flag = 3;
  YYLTYPE value_at = wt::at(12, 20, 31);
  YYLTYPE action_at = wt::at(15, 8, 20);
  // Rules are appended with cons in the order listed, which is the order they are written; a lex
  // scanner prefers the earlier rule when two matches have the same length.
  wt::owned<ast::List<ast::Lrule_domain*>> lex{nullptr};
  for (ast::Lrule_domain* r :
       {rule({}, "[ \\t]+", ast::lskip()),
        rule({}, "{DIGIT}+",
             returns("?num?", ast::tnode("atoi", wt::strings({"yytext"}), nullptr, &value_at))),
        rule({}, "[a-z]+", returns("?id?")), rule({}, "R\"(a b)\"", returns("'('")),
        rule({}, ";", returns("';'")), rule({}, "\"/*\"", ast::lnext()),
        rule({}, "\"//\".*", ast::lcode(ast::cons(wt::piece(" skip(); ", 15, 10)), &action_at)),
        rule({}, ".", returns(nullptr))})
    lex.value = ast::cons(lex.value, r);
  std::ostringstream out;
  // Besides the rule list, this reads the globals set above: lexdefs, lexdefault_flag and the
  // symbols from SetUp.
  create_lexfile(out, "calc", lex);
  EXPECT_TRUE(wt::matches_file(out.str(), "calc.lex"));
}

TEST_F(LexFile, StatesLocationsAndCode) {
  case_flag = 1;
  inter_flag = 1;
  yywrap_flag = 1;
  locations_flag = 2;
  literal_flag = 0;
  lexdefault_flag = 2;
  lex_states = {"COMMENT", "STR"};
  terminal("?str?", "\"?str?\"", 1005, "Expr");
  union_fields["Expr"] = 4;
  // The ?str? rule builds a strnode from yytext, so the node needs its field types.
  nodes["strnode"].node_types = {"Expr", "std::string"};
  // The states are declared under names of their own, which the code uses
  // wherever it names a state (not a member, a call or a scope).
  wt::owned<ast::List<ast::Code_domain*>> lex_code{
      wt::code({"%s HIDDEN\n", "%class{\n", "  int str() { return STR+x.STR+STR::a; } // STR\n", "%}\n"})};
  lexcode = lex_code.value;
  lexcode_blocks = {lex_code.value};
  wt::owned<ast::List<ast::Code_domain*>> init{
      ast::cons(wt::piece(" depth=0; if(start()==COMMENT) puts(\"COMMENT\"); ", 20, 3))};
  lexinitcode = init.value;
  YYLTYPE value_at = wt::at(23, 30, 44);
  YYLTYPE action_at = wt::at(22, 12, 40);
  YYLTYPE token_at = wt::at(22, 30, 34);
  // The action is assembled from pieces " ", "$$", "=yytext; start(STR); return ", the token ?id?
  // and "; ". It returns ?id?, whose type std::string is union field 2.
  ast::List<ast::Code_domain*> code = ast::cons(wt::piece(" ", 22, 14));
  for (const char* p : {"$$", "=yytext; start(STR); return "}) code = ast::cons(code, wt::piece(p));
  code = ast::cons(code, ast::token("?id?", &token_at));
  code = ast::cons(code, wt::piece("; "));
  wt::owned<ast::List<ast::Lrule_domain*>> lex{nullptr};
  for (ast::Lrule_domain* r :
       {rule({"COMMENT"}, "[a-z]+", ast::lcode(code, &action_at)),
        rule({"STR"}, "[^\"]*",
             returns("?str?", ast::tnode("strnode", wt::strings({"yytext"}), nullptr, &value_at))),
        rule({"*"}, "\\n", ast::lskip()), rule({"COMMENT", "STR"}, "<<EOF>>", ast::lskip())})
    lex.value = ast::cons(lex.value, r);
  std::ostringstream out;
  create_lexfile(out, "calc", lex);
  EXPECT_TRUE(wt::matches_file(out.str(), "states.lex"));
  // Checks state that writing the file leaves behind: the mode and the return field found from the
  // ?id? action.
  EXPECT_EQ(gen_mode, 1);
  EXPECT_EQ(return_field, 2);
}

TEST_F(LexFile, LineNumbersAndDefaultRules) {
  locations_flag = 1;
  literal_flag = 0;
  std::ostringstream out;
  lexdefault_flag = 0;
  // With no rules, only the fixed parts and the default rule are written.
  create_lexfile(out, "calc", nullptr);
  const std::string text = out.str();
  EXPECT_NE(text.find("%top{\n#include \"calc.hpp\"\n#define YY_USER_ACTION yysetloc();\nint "
                      "yylineno;\n%}\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n%class {\n  void yysetloc(){\n#undef yylineno\n    yylineno=lineno();\n  "
                      "}\n%}\n%%\n%{\n\tyyclear_attr(yylval);\n%}\n.|\\n\tyyerror(\"No rules for "
                      "char \"+std::to_string(yytext[0]&0xFF));\n%%\n\nconst char *yylex_filename"),
            std::string::npos);
  // Locations at level 1 do not add the yylex signature that takes a value pointer.
  EXPECT_EQ(text.find("int yylex(YYSTYPE* lvalp"), std::string::npos);

  // Echo: no default rule at all.
  lexdefault_flag = 1;
  // Clearing the stream means the search below sees only the second output.
  out.str("");
  create_lexfile(out, "calc", nullptr);
  EXPECT_NE(out.str().find("%}\n%%\n%{\n\tyyclear_attr(yylval);\n%}\n%%\n"), std::string::npos);
}

TEST_F(LexFile, ReturnedTerminalsMustAgreeInType) {
  YYLTYPE at = wt::at(4, 9, 14);
  wt::owned<ast::List<ast::Code_domain*>> both{nullptr};
  both.value = ast::cons(both.value, ast::token("?id?", &at));
  both.value = ast::cons(both.value, ast::pcode(ast::cons(ast::token("'+'", &at))));
  return_field = 0;
  // '+' has an empty type in SetUp, and the field found is ?id?'s field 2.
  find_return_field(both);
  EXPECT_EQ(return_field, 2);

  wt::owned<ast::List<ast::Code_domain*>> mixed{nullptr};
  mixed.value = ast::cons(mixed.value, ast::token("?id?", &at));
  mixed.value = ast::cons(mixed.value, ast::pcode(ast::cons(ast::token("?num?", &at))));
  return_field = 0;
  // ?id? is std::string and ?num? is int; the fatal message carries the position given by `at`.
  EXPECT_EQ(fatal_message([&] { find_return_field(mixed); }),
            "4:14: Return terminals with different types");

  wt::owned<ast::List<ast::Code_domain*>> unknown{ast::cons(ast::token("'-'", &at))};
  // '-' was never entered in the symbols, so it is refused.
  EXPECT_EQ(fatal_message([&] { find_return_field(unknown); }), "4:14: '-' isn't used in rules");
}

TEST(LexPatterns, LiteralsMatchTheirTextLiterally) {
  EXPECT_EQ(literal_to_re("\"a b\""), "a\\ b");
  EXPECT_EQ(literal_to_re("\"<=\""), "\\x3c=");
  EXPECT_EQ(literal_to_re("\"x.y\""), "x\\.y");
  EXPECT_EQ(literal_to_re("\"{}()*+?[]/|$^\""), "\\{\\}\\(\\)\\*\\+\\?\\[\\]\\/\\|\\$\\^");
  EXPECT_EQ(literal_to_re("\"\\n\\t\\\\\""), "\\n\\t\\\\");
  // Escaped quotes are undone first, then escaped for the pattern.
  EXPECT_EQ(literal_to_re("'\\''"), "\\'");
  EXPECT_EQ(literal_to_re("\"a\\\"b\""), "a\\\"b");
  EXPECT_EQ(literal_to_re("\"\\xe0>\""), "\\xe0\\x3e");
  // Control characters and a leading "%" would not survive in a rule line.
  EXPECT_EQ(literal_to_re("\"a\\x01\\x00b\""), "a\\x01\\x00b");
  // Only a leading "%" is escaped: the second "%" here and the one in "a%" stay as written.
  EXPECT_EQ(literal_to_re("\"%%\""), "\\%%");
  EXPECT_EQ(literal_to_re("\"%{\""), "\\%\\{");
  EXPECT_EQ(literal_to_re("\"a%\""), "a%");
}

// The scanner generator reads each literal pattern as exactly the literal's
// text.
TEST(LexPatterns, LiteralsMatchTheirText) {
  for (const char* literal :
       {"\"a b\"", "\"<=\"", "\"x.y\"", "\"{}()*+?[]/|$^\"", "\"\\n\\t\\\\\"", "'\\''", "\"a\\\"b\"",
        "\"\\\\\"", "\"\\\"\"", "\"\\xe0>\"", "\"a\\x01\\x00b\"", "\"%%\"", "\"%{\"", "\"#-\\\\n\""}) {
    const std::string pattern = literal_to_re(literal);
    std::size_t pos = 0;
    // Parses the pattern as RE/flex would and expands it; pos is advanced past what was read.
    const std::string re = lexpattern::expand_pattern(*lexpattern::translate_pattern(pattern, pos, {}, true, 1), 1);
    // Equal positions show that the whole pattern was consumed, with nothing left over.
    EXPECT_EQ(pos, pattern.size()) << literal;
    const std::string quoted = literal;
    // Strips the quotes and undoes the escapes to get the text the literal stands for.
    const std::string text = decode_string(quoted.substr(1, quoted.size() - 2));
    // The pattern is wrapped in a group under multiline mode; scan must report the first pattern
    // and match the whole text, so nothing is lost or added by escaping.
    const reflex::Pattern compiled("(?m)(" + re + ")");
    reflex::Matcher m(compiled, text);
    EXPECT_EQ(m.scan(), 1u) << literal << " as " << re;
    EXPECT_EQ(m.str(), text) << literal << " as " << re;
  }
}

// A pattern is empty by what it can match, however it is spelt.
TEST(LexPatterns, EmptyByWhatTheyMatch) {
  // Each of these can match only the empty text: empty groups, zero repetitions, anchors,
  // lookaheads, comments and empty quotes.
  for (const char* re :
       {"", "(?:)", "(?:)*", "((?:)){2}", "(?i:)(?i:)", "$", "^\\b\\y", "\\<\\>\\A\\z", "a{0}",
        "(a|b){0,0}", "x{,0}", "(?:a)?{0}", "(?=a)", "(?:(?:))(?=a)", "((?!a)|$)", "(?#x)", "\\Q\\E",
        "(?x) \t# only a comment", "(?x: (a){0} )", "(?q:\"\")"})
    EXPECT_TRUE(matches_only_empty(re)) << re;
  // Each of these can match at least one character, including a lone ")" or "{", a lookahead after
  // a letter, and an escaped space under (?x).
  for (const char* re :
       {"a", "a*", "(?:)a", "a|(?:)", "a(?=b)", "a{0}b", "a{0,1}", "x{0,}", "[]a]", "[^\\]]",
        "[[:alpha:]]", "\\Qa\\E", "\\ ", " ", "#", "(?x)\\ ", "(?x: a)", "(?x: #c\n a)", "(?i)a",
        "\\x{41}", "\\p{L}", "\"\"", "(?q:\"a\")", "(?<n>)", "(?^a)", ")", "{"})
    EXPECT_FALSE(matches_only_empty(re)) << re;
}

TEST(LexPatterns, RawStringsAreWrittenAsTheirBody) {
  // Captures what print_re writes for one pattern.
  auto re = [](const std::string& p) {
    std::ostringstream out;
    print_re(out, p);
    return out.str();
  };
  EXPECT_EQ(re("R\"(a b)\""), "a\\ b");
  EXPECT_EQ(re("R\"xx(a)b)xx\""), "a)b");
  EXPECT_EQ(re("R\"x(a\tb)x\""), "a\\tb");
  // Any delimiter C++ allows.
  EXPECT_EQ(re("R\"xy(a b)xy\""), "a\\ b");
  // Delimiters that differ, or no parentheses at all: written as they stand.
  EXPECT_EQ(re("R\"xy(a)yx\""), "R\"xy(a)yx\"");
  EXPECT_EQ(re("R\"x(a)y\""), "R\"x(a)y\"");
  EXPECT_EQ(re("R\"abc"), "R\"abc");
  EXPECT_EQ(re("R\")(\""), "R\")(\"");
  EXPECT_EQ(re("R\""), "R\"");
  EXPECT_EQ(re("[a b]"), "[a b]");
}

}  // namespace
