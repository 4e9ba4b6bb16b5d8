/* Actions that use the names of the lexer class's members for globals of
   their own, one a rule: each action fails to compile, with lexgen as with
   RE/flex (the list in docs/lexgen.md). */
%option noyywrap
%{
int text = 0, str = 0, wstr = 0, chr = 0, wchr = 0, size = 0, wsize = 0, lineno = 0, lines = 0, lineno_end = 0, columno = 0, columns = 0, columno_end = 0, echo = 0, input = 0, winput = 0, unput = 0, output = 0, in = 0, out = 0, matcher = 0, has_matcher = 0, new_matcher = 0, start = 0, push_state = 0, pop_state = 0, top_state = 0, states_empty = 0, wrap = 0, debug = 0, set_debug = 0, lexer_error = 0, switch_streams = 0, yylex = 0, yywrap = 0, YYText = 0, YYLeng = 0, LexerInput = 0, LexerOutput = 0, LexerError = 0, Matcher = 0;
%}
%%
a0	text += 1;
a1	str += 1;
a2	wstr += 1;
a3	chr += 1;
a4	wchr += 1;
a5	size += 1;
a6	wsize += 1;
a7	lineno += 1;
a8	lines += 1;
a9	lineno_end += 1;
a10	columno += 1;
a11	columns += 1;
a12	columno_end += 1;
a13	echo += 1;
a14	input += 1;
a15	winput += 1;
a16	unput += 1;
a17	output += 1;
a18	in += 1;
a19	out += 1;
a20	matcher += 1;
a21	has_matcher += 1;
a22	new_matcher += 1;
a23	start += 1;
a24	push_state += 1;
a25	pop_state += 1;
a26	top_state += 1;
a27	states_empty += 1;
a28	wrap += 1;
a29	debug += 1;
a30	set_debug += 1;
a31	lexer_error += 1;
a32	switch_streams += 1;
a33	yylex += 1;
a34	yywrap += 1;
a35	YYText += 1;
a36	YYLeng += 1;
a37	LexerInput += 1;
a38	LexerOutput += 1;
a39	LexerError += 1;
a40	Matcher += 1;
%%
int main() { return 0; }
