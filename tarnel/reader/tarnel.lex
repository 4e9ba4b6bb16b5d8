%option noyywrap
%option bison-bridge noline
%top{
#include "tarnel.hpp"
#define YY_USER_ACTION yysetloc();
%}

%class {
public:
  std::vector<std::string> filenames;
  int activefile;
%}

%init {
  filenames.push_back("");
  activefile=0;
%}

%class {
public: YYLTYPE yylloc;
  void yysetloc(){
    yylloc.first.line=lineno();
    yylloc.first.file=activefile;
    yylloc.first.column=short(columno()+1);
    yylloc.last.line=lineno();
    yylloc.last.file=activefile;
    yylloc.last.column=short(columno()+size());
  }
%}
%x yystate_S_CODE yystate_S_GRM yystate_S_LEX yystate_S_LEX2 yystate_S_LIST yystate_S_NODE yystate_S_RE yystate_S_RE2 yystate_S_STATE yystate_S_TERM yystate_S_TOKEN
ID	[A-Za-z\xa8\xb8\xc0-\xff][\x2d.0-9A-Z_a-z\xa8\xb8\xc0-\xff]*
CID	[A-Z_a-z][0-9A-Z_a-z]*
TRM	'([^\x00\x09\x0a'\x5c]|\\[^\x00\x09\x0a])+'|\"([^\x00\x09\x0a\"\x5c]|\\[^\x00\x09\x0a])+\"|\?[^\x00\x09\x0a\x20\x3f]+\?
CHR	'([^\x00\x0a'\x5c]|\\(x[0-9A-Fa-f]+|[0-9]+|[^\x00\x0a]))'
STR	\"([^\x00\x0a\"\x5c]|\\[^\x00\x0a])*\"
NUM	\d+['0-9A-Za-z]*|\d['0-9]*(\.['0-9]*)?([Ee][\x2b\x2d]?\d+[0-9A-Za-z]*)?
REF	"$"[0-9]+|"$"\[({ID}|{TRM})\]|"$"[A-Za-z\xa8\xb8\xc0-\xff][0-9A-Z_a-z\xa8\xb8\xc0-\xff]*
BLOCKCOMMENT	"/*"[^\x00]*?"*/"
ONELINECOMMENT	"/*"[^\x00\x0a]*?"*/"
LINECOMMENT	"//"[^\x00\x0a]*\n
%%
<INITIAL>^"%type"	{ return 1004; }
<INITIAL>^"%code"	{ return 1001; }
<INITIAL>^"%option"	{ return 1003; }
<INITIAL>^"%using"	{ return 1005; }
<INITIAL>^"%operator"	{ return 1002; }
<INITIAL>^{CID}	{ yylval.f1_=yytext; start(yystate_S_RE2); return (1016); 	}
<INITIAL>\d+	{ yylval.f1_=yytext;  return 1018; }
<INITIAL>"%{"|"{"	{ push_state(yystate_S_CODE); return (1006); 	}
<INITIAL>{ID}	{ yylval.f1_=yytext;  return 1016; }
<yystate_S_LEX2>"%{"|"{"	{ push_state(yystate_S_CODE); return (1006); 	}
<yystate_S_GRM>{ID}	{ yylval.f1_=yytext;  return 1016; }
<INITIAL,yystate_S_LEX2,yystate_S_GRM,yystate_S_TOKEN>{TRM}	{ yylval.f1_=yytext; if(start()==yystate_S_TOKEN) pop_state(); return (1022); 	}
<INITIAL>[\x09\x20]	;
<INITIAL>^"%%"[^\x00\x0a]*\n	{ if(yylex_flag) { start(yystate_S_LEX); tarnel_mode=1; return (1014); } else if(yyparse_flag) { start(yystate_S_GRM); tarnel_mode=2; return (1013); } else { start(yystate_S_CODE); tarnel_mode=3; return (1012); } 	}
<INITIAL>{LINECOMMENT}	{ return '\n'; }
<INITIAL>{BLOCKCOMMENT}	;
<yystate_S_LEX>^"%%"[^\x00\x0a]*\n	{ if(yyparse_flag) { start(yystate_S_GRM); tarnel_mode=2; return (1013); } else { start(yystate_S_CODE); tarnel_mode=3; return (1012); } 	}
<yystate_S_LEX>^[<]/[^<]	{ start(yystate_S_STATE); return ('<'); 	}
<yystate_S_LEX>^"%{"/[\x09\x0a\x20]	{ push_state(yystate_S_CODE); return (1006); 	}
<yystate_S_LEX>R\"	{ yylval.f1_=reinput(*this,0); start(yystate_S_LEX2); return (1019); 	}
<yystate_S_LEX>[\x09\x20]	{ start(yystate_S_LEX2); 	}
<yystate_S_LEX>[\x09\x20]*\n	{ return '\n'; }
<yystate_S_LEX>[^\x00\x0a]	{ re_str=""; unput(yytext[0]); start(yystate_S_LEX2); push_state(yystate_S_RE); 	}
<yystate_S_STATE>\n	{ start(yystate_S_LEX); return ('\n'); 	}
<yystate_S_STATE>{CID}	{ yylval.f1_=yytext;  return 1016; }
<yystate_S_STATE>[\x09\x20]	;
<yystate_S_STATE>[>]	{ start(yystate_S_LEX); return ('>'); 	}
<yystate_S_RE>\\[^\x00\x0a]	|
<yystate_S_RE>{STR}	|
<yystate_S_RE>\[([^\x00\x0a\x5c\x5d]|\\[^\x00\x0a])*\]	{ re_str+=yytext; 	}
<yystate_S_RE>[\x09\x20]	{ yylval.f1_=re_str; pop_state(); return (1019); 	}
<yystate_S_RE>[^\x00\x0a]	{ re_str+=yytext; 	}
<yystate_S_RE>\n	{ yylval.f1_=re_str; pop_state(); unput('\n'); return (1019); 	}
<yystate_S_RE2>[\x09\x20]	;
<yystate_S_RE2>\n	{ return '\n'; }
<yystate_S_RE2>R\"	{ yylval.f1_=reinput(*this,0); start(INITIAL); return (1019); 	}
<yystate_S_RE2>[^\x00\x0a]	{ re_str=""; unput(yytext[0]); start(INITIAL); push_state(yystate_S_RE); 	}
<yystate_S_LEX2>{LINECOMMENT}	{ start(yystate_S_LEX); return ('\n'); 	}
<yystate_S_LEX2>{BLOCKCOMMENT}	;
<yystate_S_LEX2>[<]	{ push_state(yystate_S_TERM); return ('<'); 	}
<yystate_S_LEX2>[\x09\x20]	;
<yystate_S_LEX2>\n	{ start(yystate_S_LEX); return ('\n'); 	}
<yystate_S_GRM>{BLOCKCOMMENT}	;
<yystate_S_GRM>[\x09\x0a\x0d\x20]	;
<yystate_S_GRM>{LINECOMMENT}	;
<yystate_S_GRM>^"%%"[^\x00\x0a]*\n	{ start(yystate_S_CODE); tarnel_mode=3; return (1012); 	}
<yystate_S_GRM>"{"	{ if(bnf_flag==1) return ('{'); push_state(yystate_S_CODE); return (1006); 	}
<yystate_S_GRM>"%{"	{ push_state(yystate_S_CODE); return (1006); 	}
<yystate_S_GRM>"!"	{ return '|'; }
<yystate_S_GRM>"."	{ return ';'; }
<yystate_S_GRM>"(/"	{ return '['; }
<yystate_S_GRM>"/)"	{ return ']'; }
<yystate_S_GRM>"(:"	{ return '{'; }
<yystate_S_GRM>":)"	{ return '}'; }
<yystate_S_GRM>"/"	{ return '|'; }
<yystate_S_GRM>[<]	{ push_state(yystate_S_TERM); return ('<'); 	}
<yystate_S_TERM>{BLOCKCOMMENT}	;
<yystate_S_TERM>[\x09\x0a\x0d\x20]	;
<yystate_S_TERM>[>]	{ pop_state(); return ('>'); 	}
<yystate_S_TERM>"("	{ push_state(yystate_S_LIST); return ('('); 	}
<yystate_S_TERM>{CHR}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_TERM>{STR}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_TERM>R\"	{ yylval.f1_=reinput(*this,1); return (1015); 	}
<yystate_S_TERM>{CID}	{ yylval.f1_=yytext;  return 1016; }
<yystate_S_TERM>{NUM}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_TERM>{REF}	{ yylval.f1_=yytext;  return 1020; }
<yystate_S_CODE>{CHR}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_CODE>{STR}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_CODE>R\"	{ yylval.f1_=reinput(*this,1); return (1015); 	}
<yystate_S_CODE>default	{ return 1007; }
<yystate_S_CODE>":"	{ return ':'; }
<yystate_S_CODE>match	{ push_state(yystate_S_LIST); return (1008); 	}
<yystate_S_CODE>visitor	{ push_state(yystate_S_NODE); return (1011); 	}
<yystate_S_CODE>return/[\x09\x0a\x0d\x20]*[\"'\x3f]	{ if(tarnel_mode==1) push_state(yystate_S_TOKEN); yylval.f1_=yytext; return (1016); 	}
<yystate_S_CODE>token[\x09\x0a\x0d\x20]*/[\"'\x3f]	{ push_state(yystate_S_TOKEN); 	}
<yystate_S_CODE>rule	{ push_state(yystate_S_NODE); return (1009); 	}
<yystate_S_CODE>visit	{ push_state(yystate_S_NODE); return (1010); 	}
<yystate_S_CODE>{CID}	{ yylval.f1_=yytext;  return 1016; }
<yystate_S_CODE>{NUM}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_CODE>"$$"|"@$"	{ yylval.f1_=yytext;  return 1020; }
<yystate_S_CODE>{REF}	{ yylval.f1_=yytext;  return 1020; }
<yystate_S_CODE>"{"	{ push_state(yystate_S_CODE); return ('{'); 	}
<yystate_S_CODE>"}"	{ if(!states_empty()) pop_state(); return ('}'); 	}
<yystate_S_CODE>"%}"	{ if(!states_empty()&&top_state()!=yystate_S_CODE) { pop_state(); return ('}'); } unput('}'); yylval.f1_="%"; return (1017); 	}
<yystate_S_CODE>[\x09\x0a\x20]+	{ yylval.f1_=yytext;  return 1021; }
<yystate_S_CODE>{ONELINECOMMENT}	{ yylval.f1_=" "; return (1021); 	}
<yystate_S_CODE>{BLOCKCOMMENT}	{ yylval.f1_="\n"; return (1021); 	}
<yystate_S_CODE>{LINECOMMENT}	{ yylval.f1_="\n"; return (1021); 	}
<yystate_S_CODE>[^\x00\x0a]	{ yylval.f1_=yytext;  return 1017; }
<yystate_S_LIST>{BLOCKCOMMENT}	;
<yystate_S_LIST>{CHR}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_LIST>{STR}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_LIST>R\"	{ yylval.f1_=reinput(*this,1); return (1015); 	}
<yystate_S_LIST>{CID}	{ yylval.f1_=yytext;  return 1016; }
<yystate_S_LIST>{NUM}	{ yylval.f1_=yytext;  return 1015; }
<yystate_S_LIST>"$$"|"@$"	{ yylval.f1_=yytext;  return 1020; }
<yystate_S_LIST>{REF}	{ yylval.f1_=yytext;  return 1020; }
<yystate_S_LIST>{LINECOMMENT}	;
<yystate_S_LIST>"{"	{ start(yystate_S_CODE); return ('{'); 	}
<yystate_S_LIST>")"	{ pop_state(); return (')'); 	}
<yystate_S_LIST>"("	{ push_state(yystate_S_LIST); return ('('); 	}
<yystate_S_LIST>[\x09\x0a\x20]+	;
<yystate_S_LIST>","	{ return ','; }
<yystate_S_LIST>[^\x00\x0a]	{ yylval.f1_=yytext;  return 1017; }
<yystate_S_NODE>{BLOCKCOMMENT}	;
<yystate_S_NODE>{LINECOMMENT}	;
<yystate_S_NODE>":"	{ pop_state(); return (':'); 	}
<yystate_S_NODE>"{"	{ start(yystate_S_CODE); return ('{'); 	}
<yystate_S_NODE>{CID}	{ yylval.f1_=yytext;  return 1016; }
<yystate_S_NODE>[\x09\x0a\x20]	;
<yystate_S_TOKEN>[\x09\x0a\x20]+	{ yylval.f1_=yytext;  return 1021; }
<yystate_S_TOKEN>[^\x00\x0a]	{ pop_state(); yylval.f1_=yytext; return (1017); 	}
<INITIAL,yystate_S_LEX2,yystate_S_GRM,yystate_S_TERM,yystate_S_CODE,yystate_S_LIST,yystate_S_NODE>"//"[^\x00\x0a]*\x00|"/*"([^\x00*]|"*"+[^\x00*/])*"*"*\x00	{ return 1; 	}
<*>.|\n	{ return yyliteral(std::string(yytext,yyleng)); 	}
%%

int yylex(YYSTYPE* lvalp, YYLTYPE* llocp, void* scanner) {
  yyscanner_t* scanp=static_cast<yyscanner_t*>(scanner);
  yyclear_attr(*lvalp);
  int t=scanp->yylex(*lvalp);
  *llocp=scanp->yylloc;
  return t;
}

const char *yylex_filename(void* scanner, int i)
{ if(!scanner) return ""; 
  yyscanner_t* scanp=static_cast<yyscanner_t*>(scanner);
  if(i<0) i=scanp->activefile;
  if(i>=scanp->filenames.size()) return "";
  return scanp->filenames[i].c_str();
}
void yylex_init(yyscan_t *scanner, FILE *f, const std::string& n)
{ yyscanner_t* scanp=new yyscanner_t;
  *scanner = static_cast<yyscan_t>(scanp);
  scanp->in(reflex::Input(f));
  scanp->filenames[0]=n;
}
void yylex_init(yyscan_t *scanner, const std::string& s)
{ yyscanner_t* scanp=new yyscanner_t;
  *scanner = static_cast<yyscan_t>(scanp);
  scanp->in(s);
}
void yylex_init(yyscan_t *scanner, std::istream &s, const std::string& n)
{ yyscanner_t* scanp=new yyscanner_t;
  *scanner = static_cast<yyscan_t>(scanp);
  scanp->in(reflex::Input(s));
  scanp->filenames[0]=n;
}
